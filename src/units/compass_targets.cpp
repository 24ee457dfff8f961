// The named compass targets of every world, with their English and Russian (code page 866) display names.
#include "units/compass_targets.h"

#include "core/edition.h"
#include "core/language_flags.h"
#include "units/compas.h"
#include "units/action_dispatcher.h"

// Holds the built-in places the compass can point at and enters those of one world into its target
// list. A row gives the world, the target type, the name searched for in the world's own lists,
// the English and Russian display names, and the flag that ties it to the Earth passage.
// register_compass_targets selects a world's rows, drops those the open world cannot resolve and
// hands the rest to compas_add_named. They have no place until Compas::open runs afterwards. The
// hints look up rows of world 0 by English name, so "Incubator", "Podish" and "Passage to Glorx"
// must match there.
const CompassTarget compassTargets[COMPASS_TARGET_COUNT] = {
    {0, 1, "Incubator", "Incubator", "\x88""\xAD""\xAA""\xE3""\xA1""\xA0""\xE2""\xAE""\xE0""", 0},  // Инкубатор
    {0, 0, "Podish", "Podish", "\x8F""\xAE""\xA4""\xA8""\xE8""", 0},  // Подиш
    {0, 5, "ArmorUpdate1", "Repair Station I", "\x90""\xA5""\xAC""\xAE""\xAD""\xE2""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" I", 0},  // Ремонт-Станция I
    {0, 5, "ArmorUpdate2", "Repair Station II", "\x90""\xA5""\xAC""\xAE""\xAD""\xE2""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" II", 0},  // Ремонт-Станция II
    {0, 5, "FlyUpdate1", "Rigs Station", "\x90""\xA8""\xA3""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // Риг-Станция
    {0, 5, "FireUpdate1", "ghOrb Station", "\xA3""\x8E""\xE0""\xA1""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // гОрб-Станция
    {0, 5, "RandomUpdate1", "Broken Station I", "\x91""\xAB""\xAE""\xAC""\xA0""\xAD""\xAD""\xA0""\xEF"" \x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" I", 0},  // Сломанная Станция I
    {0, 5, "RandomUpdate2", "Broken Station II", "\x91""\xAB""\xAE""\xAC""\xA0""\xAD""\xAD""\xA0""\xEF"" \x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" II", 0},  // Сломанная Станция II
    {0, 5, "KeyUpdate1", "Spiral Station", "\x87""\xA0""\xE0""\xEF""\xA4""\xAA""\xA0"" \x91""\xAF""\xA8""\xE0""\xA0""\xAB""\xA8""", 0},  // Зарядка Спирали
    {0, 2, "F2G", "Passage to Glorx", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x83""\xAB""\xAE""\xE0""\xAA""\xE1""", 0},  // Коридор на Глоркс
    {0, 2, "F2W", "Passage to Weexow", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x82""\xA8""\xAA""\xE1""\xAE""\xA2""", 0},  // Коридор на Виксов
    {0, 5, "PASS83", "Passage to Earth", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x87""\xA5""\xAC""\xAB""\xEE""", 1},  // Коридор на Землю
    {1, 1, "Ogorod", "Ogorod", "\x8E""\xA3""\xAE""\xE0""\xAE""\xA4""", 0},  // Огород
    {1, 1, "Lampasso", "Lampasso", "\x8B""\xA0""\xAC""\xAF""\xA0""\xE1""\xE1""\xEB""", 0},  // Лампассы
    {1, 0, "VigBoo", "VigBoo", "\x82""\xA8""\xA3""\x81""\xE3""", 0},  // ВигБу
    {1, 2, "G2F", "Passage to  Fostral", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x94""\xAE""\xE1""\xE2""\xE0""\xA0""\xAB""", 0},  // Коридор на Фострал
    {1, 2, "G2N", "Passage to  Necross", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x8D""\xA5""\xAA""\xE0""\xAE""\xE1""\xE1""", 0},  // Коридор на Некросс
    {1, 2, "G2X", "Passage to  Xplo", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x88""\xAA""\xE1""\xAF""\xAB""\xAE""", 0},  // Коридор на Икспло
    {1, 2, "G2K", "Passage to  Khox", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x8A""\xAE""\xAA""\xE1""", 0},  // Коридор на Кокс
    {1, 5, "FlyUpdate01", "Rigs Station I", "\x90""\xA8""\xA3""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" I", 0},  // Риг-Станция I
    {1, 5, "FlyUpdate02", "Rigs Station II", "\x90""\xA8""\xA3""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" II", 0},  // Риг-Станция II
    {1, 5, "ArmorUpdate01", "Repair Station I", "\x90""\xA5""\xAC""\xAE""\xAD""\xE2""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" I", 0},  // Ремонт-Станция I
    {1, 5, "ArmorUpdate02", "Repair Station II", "\x90""\xA5""\xAC""\xAE""\xAD""\xE2""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF"" II", 0},  // Ремонт-Станция II
    {1, 5, "FireUpdate01", "ghOrb Station", "\xA3""\x8E""\xE0""\xA1""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // гОрб-Станция
    {1, 5, "KeyUpdate01", "Spiral Station", "\x87""\xA0""\xE0""\xEF""\xA4""\xAA""\xA0"" \x91""\xAF""\xA8""\xE0""\xA0""\xAB""\xA8""", 0},  // Зарядка Спирали
    {2, 1, "B-Zone", "B-Zone", "\x81""\xA8""\x87""\xAE""\xAD""\xA0""", 0},  // БиЗона
    {2, 0, "ZeePa", "ZeePa", "\x96""\xEB""\x8F""\xA0""", 0},  // ЦыПа
    {2, 2, "N2G", "Passage to Glorx", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x83""\xAB""\xAE""\xE0""\xAA""\xE1""", 0},  // Коридор на Глоркс
    {2, 2, "N2B", "Passage to  Boozeena", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x81""\xE3""\xA7""\xA8""\xAD""\xE3""", 0},  // Коридор на Бузину
    {2, 2, "N2A", "Passage to  Ark'a'Znoy", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x80""\xE0""\xAA""-\xA0""-\x87""\xAD""\xAE""\xA9""", 0},  // Коридор на Арк-а-Зной
    {2, 5, "FlyUpdate01", "Rigs Station", "\x90""\xA8""\xA3""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // Риг-Станция
    {2, 5, "ArmorUpdate01", "Repair Station", "\x90""\xA5""\xAC""\xAE""\xAD""\xE2""-\x91""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // Ремонт-Станция
    {2, 5, "KeyUpdate01", "Spiral Station", "\x87""\xA0""\xE0""\xEF""\xA4""\xAA""\xA0"" \x91""\xAF""\xA8""\xE0""\xA0""\xAB""\xA8""", 0},  // Зарядка Спирали
    {2, 5, "RandomUpdate01", "Broken Station", "\x91""\xAB""\xAE""\xAC""\xA0""\xAD""\xAD""\xA0""\xEF"" \xE1""\xE2""\xA0""\xAD""\xE6""\xA8""\xEF""", 0},  // Сломанная станция
    {3, 1, "Spobs", "Spobs", "\x91""\xAF""\xAE""\xA1""\xE1""", 0},  // Спобс
    {3, 2, "X2G", "Passage to Glorx", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x83""\xAB""\xAE""\xE0""\xAA""\xE1""", 0},  // Коридор на Глоркс
    {3, 2, "X2T", "Passage to Threall", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x92""\xE0""\xA8""\xAB""\xAB""", 0},  // Коридор на Трилл
    {4, 2, "K2G", "Passage to Glorx", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x83""\xAB""\xAE""\xE0""\xAA""\xE1""", 0},  // Коридор на Глоркс
    {5, 2, "B2N", "Passage to  Necross", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x8D""\xA5""\xAA""\xE0""\xAE""\xE1""\xE1""", 0},  // Коридор на Некросс
    {6, 2, "W2F", "Passage to  Fostral", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x94""\xAE""\xE1""\xE2""\xE0""\xA0""\xAB""", 0},  // Коридор на Фострал
    {8, 2, "T2X", "Passage to  Xplo", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x88""\xAA""\xE1""\xAF""\xAB""\xAE""", 0},  // Коридор на Икспло
    {9, 2, "A2N", "Passage to  Necross", "\x8A""\xAE""\xE0""\xA8""\xA4""\xAE""\xE0"" \xAD""\xA0"" \x8D""\xA5""\xAA""\xE0""\xAE""\xE1""\xE1""", 0},  // Коридор на Некросс
};

// Returns the rows of one world in table order. A row marked for the Earth passage is left out
// while earthPassage is zero: world 0 then gives 11 rows, and 12 otherwise. A world with no row,
// such as 7, gives an empty vector.
std::vector<const CompassTarget*> compass_targets_of(int world, int earthPassage) {
    std::vector<const CompassTarget*> out;
    // The loop variable has to be a reference, because its address goes into the result. The
    // pointers then lead to the table itself and stay valid for the whole run, after the vector is
    // gone.
    for (const CompassTarget& t : compassTargets)
        if (t.world == world && (!t.earthPassageOnly || earthPassage)) out.push_back(&t);
    return out;
}

// Any nonzero value of russian selects the Russian name. The string belongs to the table and must
// not be freed; compas_add makes its own copy.
const char* compass_display_name(const CompassTarget& target, int russian) {
    return russian ? target.russian : target.english;
}

// Follows the edition and not russianTexts, so it can differ from the name that
// register_compass_targets put into the list. For finding an entry in the list, use the name
// chosen by russianTexts, as the hints do.
const char* compass_edition_name(const CompassTarget& target) {
    return compass_display_name(target, gameEdition.russian);
}

// The world's town, spot, passage and sensor lists must be loaded and belong to the same world,
// since each name is searched for in them. Names that do not resolve are left out because
// Compas::open aborts on them. Display names must differ within a world, hence "Repair Station I"
// and "II": compas_add refuses a second entry with the same name. The same name in two worlds does
// no harm, as Compas::close empties the list.
void register_compass_targets(int world) {
    // The type picks the list that is searched: "PASS83" has type 5 and is looked for among the
    // sensors, although its display name calls it a passage. Each entry goes in at the head, so
    // the compass list ends up in the reverse of the table's order.
    for (const CompassTarget* t : compass_targets_of(world, earthPassageFlag))
        if (compas_named_resolves(t->type, t->name))
            compas_add_named(t->type, t->name, compass_display_name(*t, russianTexts));
}
