// PNG decoding (decode_png).  Checked: a picture decoded has a size within
// the limits and its samples, and a small one comes back the same through
// the encoder and the decoder.
#include "fuzz_support.h"
#include "platform/picture/png_image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbImage image;
  if (!decode_png({data, size}, image)) {
    FUZZ_CHECK(image == RgbImage{});
    return 0;
  }
  FUZZ_CHECK(image.width > 0 && image.width <= PNG_MAX_SIDE && image.height > 0 && image.height <= PNG_MAX_SIDE);
  FUZZ_CHECK(image.rgb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  if (static_cast<long>(image.width) * image.height <= 256 * 256) {
    Bytes encoded;
    FUZZ_CHECK(encode_png(image, encoded));
    RgbImage again;
    FUZZ_CHECK(decode_png(encoded, again));
    FUZZ_CHECK(again == image);
  }
  return 0;
}
