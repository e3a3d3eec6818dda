#pragma once
// The wait cursor while the program works on the user-interface thread; end() gives the
// pointer back early, before a message the user must answer.

namespace platform {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void end();

private:
    bool m_on = true;
};

}  // namespace platform
