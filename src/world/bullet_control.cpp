// Stand-in: the bullet parameter records (only the "BulletID" name is read).
#include "world/bullet_control.h"

#include "terrain/parser.h"

void BulletControlType::load(BulletControlType& record, Parser& parser) {
    parser.find_key("BulletID");
    parser.next_token();
    record.bulletId = 0;
}
