// PNG decoder of the texture loader on arbitrary bytes.
#include "platform/d3dx9/image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::Image image;
    if (qv::DecodePng(data, size, image))
        if (image.argb.size() != size_t(image.width) * size_t(image.height))
            abort();
    qv::ImageHeader header;
    qv::ReadImageHeader(data, size, header);
    return 0;
}
