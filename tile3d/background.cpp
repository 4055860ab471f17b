#include "tile3d/background.h"

#include "tile3d/named_alloc.h"

PanoramaPicture panorama;

void free_background_picture() {
    if (!panorama.loaded) return;
    zq_mem_alooc_free(panorama.picture.pixels);
    panorama = {};
}
