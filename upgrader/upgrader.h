// ZANUPD, the data upgrader: the driver, its steps and the per-record
// conversions they apply.
//
// Every operation works on the adventure in the current directory.  The
// steps print their own messages and return to the driver how the run goes
// on; only main() ends the program.
#pragma once

#include <cstdint>
#include <span>

#include "upgrader/records.h"

// How the run goes on after a step.
enum class StepResult {
  carry_on,  // the next step follows
  stop,      // the run ends here with status 0 (the kit's early ends)
  fail,      // the run ends here with status 1 (a file refused or not written)
};

// Exit status of a run that a step ended with `result`.
int exit_status(StepResult result);

// The program-wide ParamsRecord: default_params until stamp_version reads
// PARAMS.DTA into it.
extern adventure::ParamsRecord::Bytes params_record;

// The whole run of ZANUPD; returns the exit status.
int run_upgrader(int argc, char** argv);

// The version to upgrade from; 0 when the run is to stop (status 0), below 0
// when PARAMS.DTA is out of format (status 1).  Only reads.
int16_t detect_version();
// Checks, before anything is written, every file that the steps for
// `version` will rewrite or read: counts, lengths and limits.  Prints what it
// refuses.  carry_on or fail.
StepResult check_adventure(int16_t version);

// TEXT.DTA from 4 to 16 lines per record.
StepResult upgrade_to_101(int16_t major, int16_t minor);
// PARAMS.DTA of an adventure that began below 1.01: the program-wide record,
// through the safe replace; run after upgrade_to_130 has returned.
StepResult write_default_params();
// World object files and PLAYERS.DTA to 1.30.
StepResult upgrade_to_130(int16_t major, int16_t minor);
// Writes 130 into PARAMS.DTA's version field; 0, 1 when PARAMS.DTA cannot be
// opened for update or is too short, 255 when it cannot be closed.
int stamp_version();

// ---- Conversions of one record (in place) ---------------------------------------
// The kind of an object from its type code (a byte value).
int16_t fold_object_kind(int16_t type_code);
// One object of a world object file.
void convert_world_object(std::span<uint8_t, adventure::ObjectRecord::size> object);
// One adventurer's statistics record.
void convert_player_record(std::span<uint8_t, adventure::PlayerRecord::size> player);
// The 16-line record every widened text record starts from: each line 60
// spaces and a zero byte, scrambled.
void build_text_template(std::span<uint8_t, adventure::TextRecord::size> record);
// Lines 0 to 3 of `record` (the template) become the old record's lines,
// byte for byte.
void widen_text_record(std::span<const uint8_t, adventure::OldTextRecord::size> old_record,
                       std::span<uint8_t, adventure::TextRecord::size> record);
