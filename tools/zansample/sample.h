// zansample: writes sample adventures and graphics files of the kit's formats.
#pragma once

// `zansample adventure DIR [options]`: the data files of an adventure.
int sample_adventure_main(int argc, char** argv);
// `zansample graphics DIR [options]`: headerless graphics files of a mode.
int sample_graphics_main(int argc, char** argv);
