// The adventure's texts out of TEXT.DTA as UTF-8 a person can edit, and such
// a text back into TEXT.DTA, byte for byte where it was not edited.
//
// The text: each record as a line "#NNN" (its number, from 000), then its 4
// or 16 lines, each line's 60 characters from code page 437 without the
// blanks at its end, each line ended by "\n".  What would not come back
// through an editor is escaped: "\\" is a backslash, "\xHH" the byte HH (a
// control byte, a zero inside the line and every byte after it, a "#" that
// begins a line, a character the system cannot convert), and "\zHH" at the
// end of a line the unscrambled end byte of a stored line whose end byte is
// not the file's XOR byte.
//
// Nothing here reads or writes a file: the bytes come in and go out whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace adventure {

// What a TEXT.DTA holds, from its count and its length.
struct StoredTexts {
  int32_t records = 0;  // 0 when the count is 0 or below
  size_t lines = 0;     // 4 or 16 lines a record; 0 when there is no record
  // The XOR byte of the lines: the byte most of their end bytes hold (a
  // stored line ends in a scrambled zero, which is the XOR byte itself); of
  // two as frequent, the one met first.  None without a record.
  std::optional<uint8_t> xor_byte;
};

// Reads the layout of `file`; false, with what is wrong in `problem` (no file
// name in it), when its length fits neither form.
bool read_stored_texts(std::span<const uint8_t> file, StoredTexts& texts, std::string& problem);

// The XOR byte of the lines this build of the kit stores: a zero through
// scramble_buffer with a line's count.
uint8_t kit_text_xor_byte();

// A stored line whose end byte disagrees with the file's XOR byte.
struct LineDisagreement {
  int32_t record;
  size_t line;      // from 0
  uint8_t end;      // the end byte unscrambled (what \zHH holds)
};

// The texts of `file` as UTF-8 (empty when it has no record); false, with
// `problem`, when the file fits neither form.
bool export_texts(std::span<const uint8_t> file, std::string& text, std::vector<LineDisagreement>& disagreements,
                  std::string& problem);

// Where and why a text was refused: line and column from 1 (the column in
// characters, a byte order mark not counted).
struct ImportRefusal {
  size_t line = 0;
  size_t column = 0;
  std::string what;
};

// The bytes of a TEXT.DTA holding the records of `text`, its lines
// scrambled with `xor_byte`.  `lines` is the number of lines every record
// must have (4 or 16), or 0 for as many as the first record has (4 or 16).
// A byte order mark at the start is passed over; a line may end in "\r\n".
// False, with `refusal`, when the text cannot be read; `file` is then empty.
bool import_texts(std::string_view text, uint8_t xor_byte, size_t lines, std::vector<uint8_t>& file,
                  ImportRefusal& refusal);

}  // namespace adventure
