// The native build links Debian's libtinygltf; the browser build compiles the implementation
// of the same header (libtinygltf-dev) and of stb_image, which it decodes textures with
// (stb_image_write's implementation is in stb_impl.c).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
