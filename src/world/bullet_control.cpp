// Stand-in: the bullet parameter records (only "BulletID" is read).
#include "world/bullet_control.h"

#include "terrain/parser.h"

void BulletControlType::load(BulletControlType& record, Parser& parser) {
    parser.find_key("BulletID");
    parser >= record.bulletId;
}
