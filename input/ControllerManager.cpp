/*
 * Owns the pads, one per hardware device, and answers questions about them as a group. Slots fill
 * from 0 up to count_ and each holds a pad, so the loops need no null test. Update polls pads that
 * are connected and in use, while connection changes are found separately by comparing each device
 * with its state at the previous check.
 */
#include "input/ControllerManager.h"

#include "input/GameCubePad.h"
#include "input/PadConfig.h"

ControllerManager& ControllerManager::Get() {
    // Built on the first call and shared by every caller after it.
    static ControllerManager s_Manager;
    return s_Manager;
}

ControllerManager::ControllerManager() = default;

ControllerManager::~ControllerManager() = default;

GamePad* ControllerManager::AddGamePad(PadDevice device) {
    // Null when the slots are full, the device is invalid or it already has a pad; one device
    // never gets two.
    if (count_ >= kMaxPads || !device.IsValid() || GetGamePad(device)) return nullptr;
    Slot& slot = slots_[count_];
    GameCubePad* pad = CreateGameCubePad();
    pad->SetHardwareDevice(device);
    pad->SetConfig(GetOrvikLeftHandPadConfig());
    slot.device = device;
    slot.pad.reset(pad);
    // Every pad starts as not connected, so a pad present at start is reported connected by the
    // first poll (its Connect resets it and replays a held B), whenever the platform notices it.
    lastConnected_[count_] = false;
    ++count_;
    return pad;
}

GamePad* ControllerManager::GetGamePad(PadDevice device) const {
    if (!device.IsValid()) return nullptr;
    for (int i = 0; i < count_; ++i)
        if (slots_[i].device == device) return slots_[i].pad.get();
    return nullptr;
}

GamePad* ControllerManager::GetGamePad(int slot) const {
    if (slot < 0 || slot >= count_) return nullptr;
    return slots_[slot].pad.get();
}

PadDevice ControllerManager::GetHardwareDevice(const GamePad* pad) const {
    if (!pad) return PadDevice();
    for (int i = 0; i < count_; ++i)
        if (slots_[i].pad.get() == pad) return slots_[i].device;
    return PadDevice();
}

void ControllerManager::Update(float dt) {
    for (int i = 0; i < count_; ++i) {
        GamePad* pad = slots_[i].pad.get();
        // A connected pad that nobody has put in use is not updated.
        if (pad->IsConnected() && pad->IsInUse()) pad->Update(dt);
    }
}

void ControllerManager::TempSendConnectionMessages(ConnectionCallback onConnect, ConnectionCallback onDisconnect) {
    for (int i = 0; i < count_; ++i) {
        // Asks the device itself, where the other queries ask the pad.
        const bool connected = slots_[i].device.IsConnected();
        if (connected == lastConnected_[i]) continue;
        // Stored before the callback and even when there is none, so each change is reported at
        // most once.
        lastConnected_[i] = connected;
        ConnectionCallback callback = connected ? onConnect : onDisconnect;
        if (callback) callback(nullptr, slots_[i].device);
    }
}

bool ControllerManager::IsResetRequested() const {
    for (int i = 0; i < count_; ++i) {
        const GamePad* pad = slots_[i].pad.get();
        if (pad->IsConnected() && pad->IsInUse() && pad->IsFunctionActive(Controller::CF_RESET)) return true;
    }
    return false;
}

bool ControllerManager::IsRefreshSelectRequested() const {
    for (int i = 0; i < count_; ++i) {
        const GamePad* pad = slots_[i].pad.get();
        // Unlike a reset request, this counts pads that are not in use.
        if (pad->IsConnected() && pad->IsButtonPressed(GamePad::BUTTON_B)) return true;
    }
    return false;
}

bool ControllerManager::IsControllerRemoved() const {
    for (int i = 0; i < count_; ++i) {
        const GamePad* pad = slots_[i].pad.get();
        // An unplugged pad matters only while it is in use; idle ones may come and go.
        if (pad->IsInUse() && !pad->IsConnected()) return true;
    }
    return false;
}

int ControllerManager::GetNumConnected() const {
    int n = 0;
    for (int i = 0; i < count_; ++i)
        if (slots_[i].pad->IsConnected()) ++n;
    return n;
}

const PadConfig* const* ControllerManager::Configurations() {
    // Static, so the returned pointer stays valid after the call. The table holds
    // kConfigurationCount entries, the bound for callers that walk it.
    static const PadConfig* const s_Configurations[kConfigurationCount] = {
        GetOrvikLeftHandPadConfig(),       GetJurvPadConfig(),
        GetOrvikLeftHandCombiPadConfig(),  GetOrvikRightHandPadConfig(),
        GetOrvikRightHandCombiPadConfig(),
    };
    return s_Configurations;
}
