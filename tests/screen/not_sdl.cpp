// A library by SDL2's runtime name without any of SDL's functions, for the
// test of a window asked for where the SDL2 found is not one it can use.
int zan_not_sdl = 0;
