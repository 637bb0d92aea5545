/*
 * Sends a finished course run to the game server, shows its rank and the best times, and plays
 * back the top record. `Update` notices a new finish and `OnFinished` prepares the submission,
 * which `Submit` sends at once or after a reconnect. The verdict then triggers the request for the
 * list. Replies arrive as callbacks and are matched against `_submitted`, `_fetch` and `_course`,
 * so late answers to older requests are dropped. `Show` and the callbacks only set text and flags;
 * `Arrange` turns these into visible panels each frame.
 */
#include "Assets/Scripts/UI/CourseBoard.h"

#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Interfaces/ICourseReplayer.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/UI/CourseHud.h"
#include "Engine/Core/Log.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/RoomClient.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UIText.h"

#include <random>

namespace hh
{

// May be empty; `OnRecordReplay` then reports that the record cannot be watched.
std::shared_ptr<ICourseReplayer> CourseBoard::replayer;

namespace
{

/// How many of the board's best the panel lists.
constexpr uint8_t ListedRecords = 10;
constexpr const char* PlayerNumberKey = "PlayerNumber";

std::string Seconds(uint32_t milliseconds)
{
    // Divided as a double to keep the fraction: 83450 ms becomes 83.45 s, not 83.
    return CourseHud::TimeText(milliseconds / 1000.0);
}

} // namespace

void CourseBoard::Awake()
{
    _client = &hh::NetSystem::ClientOf(GetScene());
    _client->AddCallbackTarget(this);
    if (hh::GameObject* panel = boardPanel.Get())
    {
        panel->SetActive(false);
    }
}

void CourseBoard::OnDestroy()
{
    // Null when `Awake` has not run, in which case nothing was registered.
    if (_client != nullptr)
    {
        _client->RemoveCallbackTarget(this);
    }
}

std::string CourseBoard::PlayerName() const
{
    hh::Prefs prefs(NetworkManager::prefsFolder);
    int number = prefs.GetInt(PlayerNumberKey, 0);
    // The default of 0 falls outside the range, so the first call draws a number and saves it.
    // Later calls find it there and the player keeps the same name.
    if (number < 1000 || number > 9999)
    {
        std::random_device device;
        number = std::uniform_int_distribution<int>(1000, 9999)(device);
        prefs.SetInt(PlayerNumberKey, number);
    }
    return "Runner " + std::to_string(number);
}

void CourseBoard::Update()
{
    const CoursePlay* play = coursePlay.Get();
    if (play == nullptr)
    {
        return;
    }
    // A counter is compared, not the result itself, so a second finish is noticed even if its time
    // equals the first.
    if (play->Finishes() != _handledFinishes)
    {
        _handledFinishes = play->Finishes();
        OnFinished();
    }
    // The board goes with the result panel.
    if (!play->LastResult())
    {
        _boardWanted = false;
        _boardInFront = false;
    }
    Arrange(*play);
}

void CourseBoard::Arrange(const CoursePlay& play)
{
    CourseHud* hud = GetGameObject().GetComponent<CourseHud>();
    hh::GameObject* board = boardPanel.Get();
    const hh::GameObject* result = hud != nullptr ? hud->resultPanel.Get() : nullptr;
    if (board == nullptr || result == nullptr)
    {
        return;
    }
    const hh::UIElement* boardElement = board->GetComponent<hh::UIElement>();
    const hh::UIElement* resultElement = result->GetComponent<hh::UIElement>();
    // Upright phones and small windows have no room for both: there they take turns, and each offers the
    // other, so that the result's buttons are never hidden under the board.
    const bool takeTurns = boardElement != nullptr && resultElement != nullptr &&
                           boardElement->ScreenRect().Overlaps(resultElement->ScreenRect());
    const bool finished = play.IsPlaying() && play.LastResult().has_value();
    // When the panels overlap, the board waits behind the result and `boardButton` is offered.
    // Once `_boardInFront` is set, the board shows, the result gives way and `backButton` appears.
    // Without an overlap both show and neither button does.
    const bool boardShown = _boardWanted && finished && (!takeTurns || _boardInFront);
    board->SetActive(boardShown);
    hud->resultGivesWay = boardShown && takeTurns;
    if (hh::GameObject* button = boardButton.Get())
    {
        button->SetActive(_boardWanted && finished && takeTurns && !_boardInFront);
    }
    if (hh::GameObject* button = backButton.Get())
    {
        button->SetActive(boardShown && takeTurns);
    }
}

void CourseBoard::OnFinished()
{
    const CoursePlay& play = *coursePlay;
    const Course* course = play.CurrentCourse();
    if (course == nullptr || _client->IsOfflineMode() || !_client->Settings().HasServer())
    {
        return;
    }
    _course = course->courseName;
    // Forgets the previous run, so that its verdict no longer matches and its rank does not mark a
    // row in the new list.
    _submitted.reset();
    _rank = 0;
    if (!play.LastRecord())
    {
        // A run that went back to a checkpoint cannot be played again from the spawn: only the board.
        _pendingSubmission.reset();
        Show("This run went back to a checkpoint: it is not sent.");
    }
    else
    {
        // Turned into text now, so the submission no longer depends on `CoursePlay` while a
        // reconnect is under way.
        _pendingSubmission = play.LastRecord()->ToSubmissionJson();
        Show("Sending the run...");
    }
    if (_client->IsConnected() && !_client->IsOfflineMode())
    {
        Submit();
        return;
    }
    // Online, but the connection was lost since: once more.
    _client->SetGameVersion(CoursePlay::GameVersion());
    // False means that the attempt did not even begin. Otherwise `OnConnectedToMaster` carries on
    // with the submission.
    if (!_client->ConnectUsingSettings())
    {
        Show("The game server cannot be reached.");
    }
}

void CourseBoard::Submit()
{
    if (_pendingSubmission)
    {
        _submitted = _client->SubmitRecord(PlayerName(), *_pendingSubmission);
        // Cleared whether or not the send worked, so one run is handed over at most once.
        _pendingSubmission.reset();
        if (_submitted)
        {
            // The list is left to `OnRecordVerdict`, since asking now could bring a board from
            // before this run was judged.
            return;
        }
    }
    // Reached when there is no run to send or the send failed: the board alone is still worth
    // showing.
    _client->RequestTopRecords(_course, ListedRecords);
}

void CourseBoard::OnConnectedToMaster()
{
    // Connections made before any finish have no course and are ignored. A run already sent is not
    // followed up again after a reconnect.
    if (!_course.empty() && (_pendingSubmission || !_submitted))
    {
        Submit();
    }
}

void CourseBoard::OnDisconnected(hh::DisconnectReason)
{
    // Only a run still waiting to be sent is given up here; `Submit` has already cleared one that
    // went out.
    if (_pendingSubmission)
    {
        _pendingSubmission.reset();
        Show("The game server cannot be reached.");
    }
}

void CourseBoard::OnRecordVerdict(const hh::RecordVerdictMessage& verdict)
{
    if (!_submitted || verdict.requestId != *_submitted)
    {
        return;
    }
    // Rows count from 1, so a rank of 0 marks none of them. It is set before the list is requested
    // because `OnTopRecords` reads it.
    _rank = verdict.accepted ? verdict.rank : 0;
    Show(verdict.accepted
             ? "Your rank: " + std::to_string(verdict.rank) + " of " + std::to_string(verdict.total)
             : "The run was refused: " + verdict.reason);
    _client->RequestTopRecords(_course, ListedRecords);
}

void CourseBoard::OnTopRecords(const hh::TopRecordsMessage& top)
{
    if (top.course != _course)
    {
        return;
    }
    if (!top.reason.empty())
    {
        Show("No board to show: " + top.reason);
        return;
    }
    std::string list;
    for (size_t index = 0; index < top.entries.size(); ++index)
    {
        // A rank of 3 marks the third row; a rank of 14 lies beyond the ten rows asked for and
        // marks nothing.
        list += std::to_string(index + 1) + ". " + top.entries[index].playerName + "   " +
                Seconds(top.entries[index].timeMs) + (index + 1 == _rank ? "   (you)" : "") + "\n";
    }
    if (hh::UIText* text = listText.Get())
    {
        text->text = top.entries.empty() ? "No records yet." : list;
    }
}

void CourseBoard::Watch()
{
    if (_course.empty() || _client->IsOfflineMode() || !_client->IsConnected())
    {
        return;
    }
    // A second press replaces the request number, so only the answer to the latest one is played.
    _fetch = _client->FetchRecord(_course, 1);
    if (_fetch)
    {
        Show("Fetching the best run...");
    }
}

void CourseBoard::OnRecordReplay(const hh::RecordReplayMessage& replay)
{
    if (!_fetch || replay.requestId != *_fetch)
    {
        return;
    }
    // Cleared at once, so a repeated answer with the same number is ignored.
    _fetch.reset();
    std::string error;
    // Empty data means that the board has no record, which gets its own message below; `error` is
    // filled only when parsing fails.
    std::optional<hh::CourseRunRecord> record =
        replay.record.empty()
            ? std::nullopt
            : hh::CourseRunRecord::Parse(
                  std::string_view(reinterpret_cast<const char*>(replay.record.data()), replay.record.size()),
                  "the best record of \"" + replay.course + "\"", error);
    CoursePlay* play = coursePlay.Get();
    if (!record || play == nullptr)
    {
        Show(replay.record.empty() ? "No record to watch yet." : "The record cannot be read: " + error);
        return;
    }
    // The replayer works out the path from the record and this scene's level file, and the path
    // then becomes the frames that `CoursePlay` is given to show.
    std::optional<std::vector<std::string>> path =
        replayer ? replayer->PathOf(*record, GetScene().LevelFile(), error) : std::nullopt;
    if (!path)
    {
        Show("The record cannot be watched: " + (replayer ? error : std::string("no replayer in this game")));
        return;
    }
    record->frames = std::move(*path);
    if (!play->Watch(*record, error))
    {
        Show("The record cannot be watched: " + error);
        return;
    }
    Show("Watching " + replay.playerName + "'s run");
    // Reached only when `Watch` has accepted the record; a refusal has already returned with its
    // reason on the board.
    play->Retry();
}

void CourseBoard::Show(const std::string& status)
{
    // Only a wish: `Update` takes it back while there is no result, so a reply that arrives after
    // the result is gone does not bring the board up.
    _boardWanted = true;
    if (hh::UIText* text = statusText.Get())
    {
        text->text = status;
    }
}

bool CourseBoard::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "Watch")
    {
        Watch();
        return true;
    }
    if (operation == "ShowBoard")
    {
        ShowBoard();
        return true;
    }
    if (operation == "ShowResult")
    {
        ShowResult();
        return true;
    }
    // Operations not handled here go on to the base class.
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
