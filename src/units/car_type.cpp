// A vehicle rebuilt around another car type: after a car exchange, or for another player's vehicle whose player
// record announces a new car; model, car values, weapon slots, cargo and the door and AI fields start anew.
#include <vector>

#include "units/panel_values.h"
#include "world/interface_calls.h"
#include "units/menu_options.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "terrain/model_catalogue.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_cargo.h"
#include "units/unit_creation.h"
#include "units/unit_matrix.h"
#include "units/unit_setup.h"
#include "units/weapon_slot.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"

namespace {

// The player's cargo leaves the vehicle for good before a network rebuild (its copies come from the universe
// list that the hand-over filled).
void dropWholeCargo(TovrelUnit& u) {
    cargoInterface.dropItemInHand();
    std::vector<StuffObject*> items;
    int guard = 0;
    for (StuffObject* p = u.cargo; p && guard < 4096; p = p->cargoNext, ++guard) items.push_back(p);
    for (StuffObject* item : items) {
        if (item->itemCode == ITEM_HYPNOTISE_EXCHANGE) item->charges = 0;
        release_object(item, 1);
        u.ItemRemoved(item);
        actionDispatcher.release_item(item);
        cargoInterface.removeItem(item);
        cargo_item_to_pool(u, item);
    }
}

}  // namespace

bool TovrelUnit::take_car_type() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    const bool remote = net_game_on && !own;
    int type = newCarType;
    int colour = newColour;
    if (remote) {
        const auto* record = static_cast<const NetPlayer*>(netRecord);
        if (!record) return false;
        type = record->body[12];
        colour = record->body[2];
    } else if (net_game_on) {
        colour = unitsOptionValue(OPTION_COLOR_TRIG);
    }
    // A car type the car table does not hold (from a record or a peer) is refused before anything changes.
    if (!MechosTypeTable || type < 0 || type >= MechosTypeCount || !MechosTypeTable[type]) return false;
    const ektMechosType* carType = MechosTypeTable[type];
    ektMechos* car = tovrel ? tovrel->car : nullptr;
    if (colour < 0 || colour > 3) colour = car ? car->colour : 0;

    // 1. The network player's items leave the vehicle.
    if (net_game_on && own) dropWholeCargo(*this);
    // 2. The old matrix's slots, the AI's event lists and the node array go.
    remove_weapon_slots_net(*this);
    moveTargets.clear();
    attackTargets.clear();
    contacts.clear();
    matrixNodes.clear();
    // 3. The car type and colour of the universe's car.
    if (car) {
        car->type = type;
        car->colour = colour;
    }
    // 4. The car values of the new type; no passage crossing is carried over.
    take_car_values(carType, type);
    passageCount = 0;
    if (car) car->kept &= ~0xFF;
    // 5. Armor and energy: the partner's, except for another player's vehicle, which keeps its own.
    if (!remote) {
        armor = newArmor;
        energy = newEnergy;
    }
    // 6. The player's interface shows the hold of the new car.
    if (own) {
        cargoInterface.setCurMatrix(ektMechosModel(type));
        interfaceCalls.requestRedraw();
    }
    // 7. The place (the partner's, except for another player's vehicle), the model and the body.
    if (!remote) {
        x = newPlace[0];
        y = newPlace[1];
        z = newPlace[2];
        heading = newHeading;
    }
    const int model = modelList.count > 0 ? modelList.find(carType->name.c_str()) : 0;
    if (own) playerModelIndex = model;
    create_action_unit(*this, model, Status, x, y, z, heading, 1);
    crot_rig_counter = 0;
    crot_rig_moving = 0;
    copter_height = 0;
    jump_charge = 0;
    place_on_track();
    unit_body_colour(*this, colour);
    // 8. The node array and the slots of the new matrix.
    matrixNodes.assign(slotLayout && slotLayout->nodeCount > 0 ? slotLayout->nodeCount : 0, 0);
    for (WeaponSlot& s : slots) {
        s.bulletType = nullptr;
        s.owner = nullptr;
    }
    init_weapon_slots(*this);
    // 9. The worlds menu and the cargo the universe holds for the vehicle.
    if (own) interfaceCalls.updateWorldsMenu();
    if (!net_game_on) {
        take_universe_cargo();
    } else if (own) {
        take_universe_cargo();
        net_own_body[12] = static_cast<uint8_t>(type);
        net_send_player_body(net_own_body.bytes);
    }
    // 10. Door, AI and per-life fields as at creation.
    actionRequest = 0;
    doorState = 1;
    doorTimer = 0;
    doorBusy = 0;
    collisionsOn = 1;
    currentSensor = nullptr;
    doorEngine = nullptr;
    pushSteps = 0;
    pushAngle = 0;
    waitingSensor = nullptr;
    waitingCounter = 1;
    copterItem = crotItem = cutterItem = nullptr;
    ai_setup();
    specialShotCounter = 0;
    surfacingTimer = 0;
    raceState = 0;
    killedByPlayer = 0;
    stateTimes[0] = 0;
    lastImpulseFrame = 0;
    lastSentArmor = armor;
    lastSentEnergy = energy;
    if (own) {
        aciIndicators.energy = energy >> 16;
        aciIndicators.armor = armor >> 16;
        aciIndicators.maxEnergy = (maxEnergy >> 16) + 1;
        aciIndicators.maxArmor = (maxArmor >> 16) + 1;
        aciIndicators.passageCount = passageCount;
        aciIndicators.passageMax = passageMax + 1;
    }
    return true;
}
