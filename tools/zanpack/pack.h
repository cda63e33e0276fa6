// zanpack: a graphics file's images put back from the PNGs zanview
// --export wrote (and a person edited).
#pragma once

#include <string>

// Status 0 when the file was written or needed no change; 1 when anything
// kept it from being written (each reason told on standard error), and then
// the file is as it was.
int pack_images(const std::string& file, const std::string& dir);
