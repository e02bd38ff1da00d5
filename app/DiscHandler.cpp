/*
 * Turns the platform's drive status into a disc state, then into a string id and its text, and
 * draws that text as a whole frame. UpdateState polls through the virtual GetDiscStatus, so a
 * subclass supplies only the source of the status. ReportError draws whatever text the last change
 * of state left behind.
 */
#include "app/DiscHandler.h"

#include "app/SubsystemHooks.h"
#include "platform/disc.h"
#include "render/Camera.h"
#include "ui/Strings.h"

DiscHandler::DiscHandler() = default;
DiscHandler::~DiscHandler() = default;

int DiscHandler::StateFromDriveStatus(int driveStatus) {
    switch (driveStatus) {
        case plat::drive::FATAL_ERROR: return DISC_FATAL_ERROR;
        case plat::drive::NO_DISC: return DISC_NO_DISC;
        case plat::drive::COVER_OPEN: return DISC_COVER_OPEN;
        case plat::drive::WRONG_DISC: return DISC_WRONG_DISC;
        case plat::drive::RETRY: return DISC_READ_ERROR;
        default: return DISC_OK;  // ready, busy, waiting, and anything unknown
    }
}

int DiscHandler::MessageIdForState(int state) {
    switch (state) {
        case DISC_COVER_OPEN: return STR_DISC_COVER_OPEN;
        case DISC_NO_DISC: return STR_DISC_NO_DISC;
        case DISC_WRONG_DISC: return STR_DISC_WRONG_DISC;
        case DISC_READ_ERROR: return STR_DISC_READ_ERROR;
        case DISC_FATAL_ERROR: return STR_DISC_FATAL_ERROR;
        default: return -1;
    }
}

void DiscHandler::UpdateState() {
    int s = GetDiscStatus();
    // An unchanged state returns before the string lookup, so the text is fetched once per change.
    if (s == m_State) return;
    m_State = s;
    m_MessageId = MessageIdForState(s);
    // Cleared first so that a state without a message, or a null string, keeps no text from the
    // previous state.
    m_MessageText.clear();
    if (m_MessageId >= 0) {
        const char* text = Strings::Get(static_cast<StringEnums>(m_MessageId));
        if (text) m_MessageText = text;
    }
}

void DiscHandler::ReportError() {
    Camera::BeginRender();
    Camera::ClearScreen();
    hooks::TextBeginRender();
    hooks::RenderDiscMessage(m_MessageText);
    hooks::TextEndRender();
    Camera::EndRender();
}

int GameCubeDiscHandler::GetDiscStatus() { return StateFromDriveStatus(plat::DiscDriveStatus()); }
