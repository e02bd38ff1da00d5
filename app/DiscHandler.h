// Disc errors. Each frame the frame loop asks the handler for the drive's condition; while it
// is an error the loop draws only the handler's message instead of updating the pads and the
// screens, and the game goes on where it stood once the condition clears.
#pragma once

#include <string>

class DiscHandler {
public:
    enum eDiscState {
        DISC_OK = 0,
        DISC_COVER_OPEN = 1,
        DISC_NO_DISC = 2,
        DISC_WRONG_DISC = 3,
        DISC_READ_ERROR = 4,
        DISC_FATAL_ERROR = 5,
    };

    DiscHandler();
    virtual ~DiscHandler();
    DiscHandler(const DiscHandler&) = delete;
    DiscHandler& operator=(const DiscHandler&) = delete;

    // The drive's condition now, as a disc state.
    virtual int GetDiscStatus() = 0;

    // Once per frame: takes the current condition; a change replaces the message at once, in
    // the language current at that moment (state 0 has none).
    void UpdateState();
    // Draws the message as the whole frame (called each frame the state is not 0).
    void ReportError();

    int GetState() const { return m_State; }
    bool HasMessage() const { return m_MessageId >= 0; }
    int GetMessageId() const { return m_MessageId; }  // -1 without a message
    const std::string& GetMessageText() const { return m_MessageText; }

    // The console's drive status to a disc state; the string id of a state's message (-1: none).
    static int StateFromDriveStatus(int driveStatus);
    static int MessageIdForState(int state);

private:
    int m_State = DISC_OK;
    // The message of the current state. The text is taken when the state changes; drawing it
    // as a laid-out message of the built-in font is the text layer's (see SubsystemHooks.h).
    int m_MessageId = -1;
    std::string m_MessageText;
};

// The handler the game runs: reads the platform's drive status.
class GameCubeDiscHandler : public DiscHandler {
public:
    int GetDiscStatus() override;
};
