// Golden pictures: a picture is compared with its reference
// tests/FOLDER/golden/NAME.png by decoded pixels.  A missing reference is
// written from the picture and the comparison fails, so that a person looks
// at it before it is committed; a picture that differs is written beside the
// test binaries as NAME-ACTUAL.png.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/picture/png_image.h"

::testing::AssertionResult matches_golden(const std::string& folder, const std::string& name,
                                          const RgbImage& picture);
