#pragma once

#include "Engine/Net/IRoomCallbacks.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace hh
{

class CoursePlay;
class ICourseReplayer;
class RoomClient;
class UIText;

/// The course's leaderboard beside the result panel: at each finish whose run was recorded whole, it sends
/// the run to the room server (connecting again first when the connection was lost) and shows the server's
/// verdict, the board's top ten and the player's rank; "Watch" fetches the best record and plays it as the
/// ghost of the next try. Only online: once the player has gone online in this launch (the room client is out
/// of offline mode, which the launch starts in and Singleplayer goes back to); offline nothing is sent. On
/// the course HUD, with the board panel and its texts.
class CourseBoard : public hh::Component, public hh::IRoomCallbacks
{
public:
    /// Plays fetched records headless; installed by the program (nothing: "Watch" says it cannot).
    static std::shared_ptr<ICourseReplayer> replayer;

    hh::Ref<CoursePlay> coursePlay;
    /// Shown while a board is being asked for or shown.
    hh::Ref<hh::GameObject> boardPanel;
    hh::Ref<hh::UIText> statusText;
    hh::Ref<hh::UIText> listText;
    /// Where the screen has no room for the board beside the result panel: the button that puts the board
    /// in the result panel's place, and the one that puts the result panel back.
    hh::Ref<hh::GameObject> boardButton;
    hh::Ref<hh::GameObject> backButton;

    /// The name records are sent under: "Runner <n>", n drawn once and kept in the prefs ("PlayerNumber").
    std::string PlayerName() const;
    /// Asks for the course's best record to watch as the ghost of the next try.
    void Watch();
    /// Where the board and the result panel do not fit side by side: one of them at a time.
    void ShowBoard() { _boardInFront = true; }
    void ShowResult() { _boardInFront = false; }
    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

    void OnConnectedToMaster() override;
    void OnDisconnected(hh::DisconnectReason cause) override;
    void OnRecordVerdict(const hh::RecordVerdictMessage& verdict) override;
    void OnTopRecords(const hh::TopRecordsMessage& top) override;
    void OnRecordReplay(const hh::RecordReplayMessage& replay) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnFinished();
    void Submit();
    void Show(const std::string& status);
    /// Places the board beside the result panel, or one in front of the other where they would overlap.
    void Arrange(const CoursePlay& play);

    hh::RoomClient* _client = nullptr;
    /// `CoursePlay::Finishes` when the last finish was handled.
    int _handledFinishes = 0;
    std::optional<std::string> _pendingSubmission;
    std::string _course;
    std::optional<uint32_t> _submitted;
    std::optional<uint32_t> _fetch;
    uint32_t _rank = 0;
    /// The board has something to show for the last finish.
    bool _boardWanted = false;
    /// Asked for with `ShowBoard` where the board and the result panel take turns.
    bool _boardInFront = false;
};

} // namespace hh
