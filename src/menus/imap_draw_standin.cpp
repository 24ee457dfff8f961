// Stand-in: the menu map's row writers; there is no menu map yet, so nothing is written.
#include "menus/imap_draw_standin.h"

void imap_write_rows(int, int, int, int, const uint8_t*) {}
void imap_write_attr_rows(int, int, int, int, const uint8_t*) {}
