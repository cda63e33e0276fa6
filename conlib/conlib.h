// The kit's console library: console and keyboard routines, and small
// helpers over strings, byte buffers and files.  Built once and linked into
// every program of the kit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---- Console and keyboard -------------------------------------------------------
int16_t read_key();
void set_cursor(int16_t page, int16_t row, int16_t column);
void clear_window(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t attribute);
void print_line(int16_t row, std::string_view text);
int16_t print_at(int16_t column, int16_t row, std::string_view text);
int16_t ask_yes_no();
int16_t wait_seconds(int16_t seconds);
int16_t back_space(int16_t count);
int16_t erase_back(int16_t count);
int16_t input_line(std::string& text, int16_t width);
int16_t flush_keys();
int16_t wait_space();

// ---- Data and file helpers --------------------------------------------------------
std::string& pad_string(std::string& s, uint16_t n);
int16_t scramble_buffer(std::span<uint8_t> buffer, int16_t count);
// The exclusive-or at the heart of scramble_buffer, with the XOR byte given:
// for texts stored by a build of the kit whose scramble constant was another.
void xor_buffer(std::span<uint8_t> buffer, uint8_t key);
int16_t wrap_add(int16_t value, int16_t step, int16_t low, int16_t high);
int16_t copy_file(const char* source, const char* destination);
int16_t compare_nocase(std::span<const uint8_t> a, std::span<const uint8_t> b, int16_t n);
