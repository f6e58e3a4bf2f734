// Video state, attribute roles and the screen image.
#include "screen/screen.h"

uint8_t video_mode = 3;
uint16_t screen_columns = 80;
uint8_t display_page = 0;
uint8_t clear_attr = 0x07;
uint16_t video_segment = 0xB800;

uint8_t attr_list = 0x1F;
uint8_t attr_bar = 0x2F;
uint8_t attr_alert = 0x47;
uint8_t attr_submit = 0x17;
uint8_t attr_popup = 0x5E;
uint8_t attr_cursor = 0x79;
uint8_t attr_dir_cursor = 0x0B;
uint8_t attr_underline = 0x01;

uint8_t screen_image[4000];
