// The network step of the own unit: game-type-2 finish, position updates with their pacing, the state-record
// thresholds of energy and armor, and the exchange partner.
#include <cmath>
#include <cstdlib>

#include "core/view_state.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_clock.h"
#include "network/net_protocol.h"
#include "network/net_time_sync.h"
#include "units/car_exchange.h"
#include "units/tovrel_unit.h"
#include "units/unit_net_step.h"
#include "units/unit_net.h"

int32_t unitViewWidth = 800, unitViewHeight = 600;

int unit_state_send_check(TovrelUnit& unit) {
    if (std::abs(unit.energy - unit.lastSentEnergy) > (unit.maxEnergy >> 4)) {
        unit.lastSentEnergy = unit.energy;
        return 1;
    }
    if (unit.armor == 0) {
        unit.lastSentArmor = 0;
        return 1;
    }
    if (std::abs(unit.armor - unit.lastSentArmor) > (unit.maxArmor >> 4)) {
        unit.lastSentArmor = unit.armor;
        return 1;
    }
    return 0;
}

int unit_position_update_due(TovrelUnit& unit, int32_t now) {
    if (unit.commands != unit.previous_commands || (unit.dynamicState & DS_MOVED) || now - unit.lastPositionTime > 2000)
        unit.positionPending = 1;
    return unit.positionPending && now - unit.lastPositionTime > net_event_lag;
}

int unit_view_size_byte(int width, int height, double sx, double sy) {
    const double v = (std::fabs(width * sx) + std::fabs(height * sy)) * 0.5;
    const long r = std::lround(v);
    return r > 255 ? 255 : static_cast<int>(r);
}

void TovrelUnit::network_step() {
    const int32_t now = xt_ticks();
    if (unit_position_update_due(*this, now)) {
        lastPositionTime = now;
        net_send_buffer.update_object(NetID, x, y, 0);
        net_send_buffer.put8(unit_view_size_byte(unitViewWidth, unitViewHeight, ViewState::scale, ViewState::scale));
        NetSend();
        net_send_buffer.end_event();
        positionPending = 0;
        // A time query rides with the update; its answer, taken by the parser, measures the lag of events.
        if (net_lag_ring.pending() <= 19) {
            ping_start();
            net_send_buffer.begin_event(NET_TIME_QUERY);
            net_send_buffer.end_event();
            // Stamped on the clock the answer is read on (the network's), so that the sample compares like with like.
            net_lag_ring.push(net_clock_ms());
        }
    }
    if (unit_state_send_check(*this)) sendRequest = 1;
    car_exchange_net_check(*this);
    if (sendRequest) {
        sendRequest = 0;
        tovrel_send_state(*this);
    }
}
