#include "engine/image.h"

#include "engine/memory.h"

void zq_image_free(ZQ_IMAGE* image) {
    if (!image) {
        return;
    }
    // The memory module reports a free of null, so only held blocks go back.
    if (image->palette) {
        zq_mem_free(image->palette);
        image->palette = nullptr;
    }
    if (image->pixels) {
        zq_mem_free(image->pixels);
        image->pixels = nullptr;
    }
}
