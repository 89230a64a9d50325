/* The native build links Debian's libstb; the browser build compiles the same headers'
   implementations (from the libstb-dev package) into the page. */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <stb/stb_image_write.h>
