#include "pictures.h"
namespace mkdata {
Image ending_picture() { return Image(ENDING_W, ENDING_H); }
}
