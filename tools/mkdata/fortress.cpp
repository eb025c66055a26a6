#include "pictures.h"
namespace mkdata {
Image fortress_picture() { return Image(SCREEN_W, SCREEN_H); }
}
