// The PNG encoder of the picture generator: stb_image_write from libstb-dev, compiled once.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
