/*
 * Plays the part of an ad service inside the game: loads complete after a delay, succeed or fail
 * by seeded draws, and a shown ad runs until it is closed. An ad object and the network share a
 * record; each side clears its own pointer there when it goes, so either may go first. OnInput
 * advances loads and the showing ad, then delivers held events, while OnAnimate draws the ad and
 * notes whether a UI frame was open. Events pass through Raise, which runs them at once or queues
 * them for OnInput.
 */
#include "Engine/Ads/LocalAdNetwork.h"

#include "Engine/Core/Log.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"

#include <algorithm>
#include <sstream>

namespace hh
{
namespace
{

/// What the two kinds of ad object share: the record they hold with the network, and letting it go.
template <class Kind> class LocalAd : public Kind
{
public:
    explicit LocalAd(std::shared_ptr<LocalAdRecord> record) : _record(std::move(record))
    {
        // Events find their way back to the holder's ad object through this pointer, until Destroy
        // clears it.
        _record->ad = this;
    }
    // An ad let go without Destroy still clears the pointer, so an event waiting in the queue
    // cannot reach a deleted object.
    ~LocalAd() override { LocalAd::Destroy(); }

    bool CanShowAd() const override { return _record->CanShow(); }
    // Clearing the pointer is enough: queued events test it before they fire, and PlayShowingAd
    // takes a showing ad off the screen once it finds null. Calling this twice does no harm.
    void Destroy() override { _record->ad = nullptr; }

protected:
    void ShowWith(RewardedAd::RewardCallback onReward)
    {
        // An ad may outlive the network, whose destructor clears this pointer.
        if (_record->network != nullptr)
        {
            _record->network->Show(_record, std::move(onReward));
        }
    }

private:
    // Shared with the showing state and with queued events, so the record stays valid after the ad
    // object is gone.
    std::shared_ptr<LocalAdRecord> _record;
};

class LocalInterstitialAd final : public LocalAd<InterstitialAd>
{
public:
    using LocalAd::LocalAd;
    void Show() override { ShowWith({}); }
};

class LocalRewardedAd final : public LocalAd<RewardedAd>
{
public:
    using LocalAd::LocalAd;
    void Show(RewardCallback onReward) override { ShowWith(std::move(onReward)); }
};

// Adding a half before the cut rounds to the nearest whole: 0.125 becomes 12.5, then 13, and gives
// "13 %".
std::string Percent(float rate)
{
    std::ostringstream text;
    text << static_cast<int>(rate * 100.0f + 0.5f) << " %";
    return text.str();
}

} // namespace

LocalAdNetwork& LocalAdNetwork::Attach(Scene& scene, const std::string& settingsFile)
{
    std::string error;
    std::optional<AdNetworkSettings> settings = AdNetworkSettings::Load(settingsFile, error);
    if (!settings)
    {
        Log::Error(error, "; the local ad network serves no ads");
    }
    // The system is added even without settings, so callers still get a client; its loads then end
    // in an error that carries the reason.
    return scene.AddSystem<LocalAdNetwork>(std::move(settings), error);
}

LocalAdNetwork::LocalAdNetwork(std::optional<AdNetworkSettings> settings, std::string settingsError)
    : _settings(std::move(settings)), _settingsError(std::move(settingsError)),
      _random(_settings ? _settings->seed : Random::DefaultSeed)
{
    // LoadError quotes this text when there are no settings, so it must not stay empty.
    if (!_settings && _settingsError.empty())
    {
        _settingsError = "the local ad network was given no settings";
    }
}

// The list holds weak references, so only records that something else still keeps alive need their
// pointer cleared.
LocalAdNetwork::~LocalAdNetwork()
{
    for (const std::weak_ptr<LocalAdRecord>& weak : _records)
    {
        if (const std::shared_ptr<LocalAdRecord> record = weak.lock())
        {
            record->network = nullptr;
        }
    }
}

void LocalAdNetwork::Initialize(std::function<void()> onComplete)
{
    // There is no service to start, so the completion is raised straight away, or held for the
    // next delivery.
    Raise(std::move(onComplete));
}

void LocalAdNetwork::LoadInterstitialAd(const std::string& unitId, const AdRequest&,
                                        LoadCompletion<InterstitialAd> onLoaded)
{
    StartLoad<InterstitialAd, LocalInterstitialAd>(AdKind::Interstitial, unitId, std::move(onLoaded));
}

void LocalAdNetwork::LoadRewardedAd(const std::string& unitId, const AdRequest&,
                                    LoadCompletion<RewardedAd> onLoaded)
{
    StartLoad<RewardedAd, LocalRewardedAd>(AdKind::Rewarded, unitId, std::move(onLoaded));
}

// Only queues the load. The unit check and the draws happen when the delay has run out, and even a
// delay of 0 waits for the next OnInput.
template <class Ad, class LocalAdType>
void LocalAdNetwork::StartLoad(AdKind kind, const std::string& unitId, LoadCompletion<Ad> onLoaded)
{
    const float delay = _settings ? _settings->loadDelaySeconds : 0.0f;
    _loads.push_back({delay, [this, kind, unitId, onLoaded = std::move(onLoaded)]()
                      {
                          std::optional<AdError> error = LoadError(kind, unitId);
                          if (error)
                          {
                              // The event may run after this scope has ended, so it carries its
                              // own copy of the error. The pointer handed over is good only while
                              // the completion runs.
                              Raise([onLoaded, error = *error]() { onLoaded(nullptr, &error); });
                              return;
                          }
                          // The ad is made now, so that the holder of the completion owns it from the start.
                          auto ad = std::make_shared<std::unique_ptr<Ad>>(
                              std::make_unique<LocalAdType>(NewRecord(kind, unitId)));
                          // A std::function must be copyable and a unique_ptr is not, hence the
                          // shared wrapper. An event that is dropped undelivered destroys the ad
                          // with it.
                          Raise([onLoaded, ad]() { onLoaded(std::move(*ad), nullptr); });
                      }});
}

std::optional<AdError> LocalAdNetwork::LoadError(AdKind kind, const std::string& unitId)
{
    if (!_settings)
    {
        return AdError{"the local ad network has no usable settings (" + _settingsError + ")"};
    }
    const std::optional<AdKind> unitKind = _settings->KindOfUnit(unitId);
    if (!unitKind)
    {
        return AdError{"no ad unit \"" + unitId + "\" in the ad network's settings"};
    }
    if (*unitKind != kind)
    {
        return AdError{"the ad unit \"" + unitId + "\" serves " + std::string(ToString(*unitKind)) +
                       " ads, not " + std::string(ToString(kind)) + " ones"};
    }
    if (Chance(_settings->loadFailureRate))
    {
        return AdError{"the load failed: the test network dropped the request (load failure rate " +
                       Percent(_settings->loadFailureRate) + ")"};
    }
    if (!Chance(_settings->fillRate))
    {
        return AdError{"no fill: the test network had no ad to serve (fill rate " +
                       Percent(_settings->fillRate) + ")"};
    }
    return std::nullopt;
}

std::shared_ptr<LocalAdRecord> LocalAdNetwork::NewRecord(AdKind kind, const std::string& unitId)
{
    // Drops records whose ads and events are gone, so the list does not grow with every load.
    std::erase_if(_records, [](const std::weak_ptr<LocalAdRecord>& record) { return record.expired(); });
    auto record = std::make_shared<LocalAdRecord>();
    record->kind = kind;
    record->unitId = unitId;
    record->network = this;
    _records.push_back(record);
    return record;
}

// Rates of 0 and 1 use no draw, so moving a rate away from either end changes the results of later
// draws under the same seed.
bool LocalAdNetwork::Chance(float rate)
{
    if (rate <= 0.0f)
    {
        return false;
    }
    // Value01 includes 1, so a rate of 1 is tested apart to be certain.
    return rate >= 1.0f || _random.Value01() < rate;
}

std::optional<AdKind> LocalAdNetwork::ShowingKind() const
{
    return _showing ? std::optional<AdKind>(_showing->record->kind) : std::nullopt;
}

float LocalAdNetwork::SecondsLeft() const
{
    // An ad can stay up past its length until the viewer closes it: 6 seconds played of 5 gives 0,
    // not -1.
    return _showing ? std::max(0.0f, _showing->lengthSeconds - _showing->playedSeconds) : 0.0f;
}

// The settings can be read without a test here, because an ad only comes from a load that
// succeeded, and LoadError lets none succeed without settings.
void LocalAdNetwork::Show(const std::shared_ptr<LocalAdRecord>& record, RewardedAd::RewardCallback onReward)
{
    if (std::optional<AdError> error = ShowError(*record))
    {
        RaiseFailedToShow(record, std::move(*error));
        return;
    }
    // Set only after the checks, so a show that failed by chance or because another ad was up does
    // not use the ad up.
    record->shown = true;
    const float length =
        record->kind == AdKind::Rewarded ? _settings->rewardedSeconds : _settings->interstitialSeconds;
    _showing = ShowingAd{record, std::move(onReward), 0.0f, length, false};
    TakeOverInput();
}

void LocalAdNetwork::TakeOverInput()
{
    // The scene is known from the first OnInput on; before that there is nothing to take over.
    if (_scene == nullptr)
    {
        return;
    }
    UiTouchInput& touches = UiTouchInput::Of(*_scene);
    touches.AddHandler(*this, UiTouchInput::HandlerOrder::First);
    touches.Capture(*this);
    if (InputSystem* input = InputSystem::Of(*_scene))
    {
        input->Mute(this);
    }
    if (UiContext* ui = UiContext::Current())
    {
        ui->CapturePointer(&_view);
    }
}

// Undoes TakeOverInput with the same keys, this object and its view. Both ways of ending a showing
// ad must come through here, or the game's input stays muted.
void LocalAdNetwork::GiveBackInput()
{
    if (_scene == nullptr)
    {
        return;
    }
    if (UiTouchInput* touches = _scene->FindSystem<UiTouchInput>())
    {
        touches->RemoveHandler(*this);
    }
    if (InputSystem* input = InputSystem::Of(*_scene))
    {
        input->Unmute(this);
    }
    if (UiContext* ui = UiContext::Current())
    {
        ui->ReleasePointer(&_view);
    }
}

// The draw comes last, so a show refused for another reason leaves the random sequence alone.
std::optional<AdError> LocalAdNetwork::ShowError(const LocalAdRecord& record)
{
    if (!record.CanShow())
    {
        return AdError{record.shown ? "the ad has been shown already; load a new one"
                                    : "the ad was destroyed"};
    }
    if (_showing)
    {
        return AdError{"another ad is on the screen"};
    }
    if (Chance(_settings->showFailureRate))
    {
        return AdError{"the test network failed to show the ad (show failure rate " +
                       Percent(_settings->showFailureRate) + ")"};
    }
    return std::nullopt;
}

void LocalAdNetwork::CloseShowingAd()
{
    if (!_showing)
    {
        return;
    }
    // The record is taken out first because the reset destroys the showing state. That state and
    // the input are settled before the event is raised: a handler run at once may show another ad,
    // which would otherwise be refused or lose its input again.
    const std::shared_ptr<LocalAdRecord> record = std::move(_showing->record);
    _showing.reset();
    GiveBackInput();
    Raise(
        [record]()
        {
            // The holder may have destroyed the ad between the raising and the delivery.
            if (record->ad != nullptr)
            {
                record->ad->OnAdFullScreenContentClosed.Invoke();
            }
        });
}

void LocalAdNetwork::RaiseFailedToShow(const std::shared_ptr<LocalAdRecord>& record, AdError error)
{
    Raise(
        [record, error = std::move(error)]()
        {
            if (record->ad != nullptr)
            {
                record->ad->OnAdFullScreenContentFailed.Invoke(error);
            }
        });
}

// Without holding, the event runs inside the caller, so a caller must have its own state in order
// before it raises one.
void LocalAdNetwork::Raise(std::function<void()> event)
{
    if (_holdEventsForFrame)
    {
        _heldEvents.push_back(std::move(event));
        return;
    }
    event();
}

// Delivery comes last, so a load that falls due in this frame also has its held completion
// delivered in this frame.
void LocalAdNetwork::OnInput(Scene& scene)
{
    _scene = &scene;
    const float deltaTime = scene.Clock().DeltaTime();
    CompleteDueLoads(deltaTime);
    PlayShowingAd(deltaTime);
    DeliverHeldEvents();
}

void LocalAdNetwork::CompleteDueLoads(float deltaTime)
{
    // Due loads are moved out before any completes, because a completion may add to the list while
    // it is being walked.
    std::vector<PendingLoad> due;
    for (PendingLoad& load : _loads)
    {
        load.secondsLeft -= deltaTime;
        if (load.secondsLeft <= 0.0f)
        {
            due.push_back(std::move(load));
        }
    }
    // Moving a load out leaves its time unchanged, so the same test finds the emptied entries. A
    // delay of 0.5 with frames of 0.25 reaches 0 on the second frame and is due then.
    std::erase_if(_loads, [](const PendingLoad& load) { return load.secondsLeft <= 0.0f; });
    // Completions may ask for new loads; those wait for their own delay.
    for (PendingLoad& load : due)
    {
        load.complete();
    }
}

void LocalAdNetwork::PlayShowingAd(float deltaTime)
{
    if (!_showing)
    {
        return;
    }
    if (_showing->record->ad == nullptr)
    {
        // Its holder destroyed it while it was up: it leaves the screen with nobody left to tell.
        _showing.reset();
        GiveBackInput();
        return;
    }
    _showing->playedSeconds += deltaTime;
    if (_showing->playedSeconds < _showing->lengthSeconds)
    {
        return;
    }
    // A finished ad may stay up for many frames; the flag keeps the reward to one. An ad closed
    // before its full length does not get here and earns nothing.
    if (_showing->record->kind == AdKind::Rewarded && !_showing->rewardEarned)
    {
        _showing->rewardEarned = true;
        if (_showing->onReward)
        {
            // Holds copies, since the showing state may be gone when this runs. It is raised
            // before the close below, so the reward arrives ahead of the closed event.
            Raise(
                [record = _showing->record, onReward = _showing->onReward, reward = _settings->reward]()
                {
                    if (record->ad != nullptr)
                    {
                        onReward(reward);
                    }
                });
        }
    }
    // With no UI frame open the ad closes itself; otherwise it waits for the viewer unless the
    // settings say to close.
    if (!_viewerSawLastFrame || _settings->closeWhenFinished)
    {
        CloseShowingAd();
    }
}

void LocalAdNetwork::DeliverHeldEvents()
{
    // Events raised while these are delivered (a reload, a failed show) wait for the next frame.
    std::deque<std::function<void()>> events;
    // Events are walked in a local queue because one of them may push to the member, which would
    // invalidate the loop's iterators.
    events.swap(_heldEvents);
    for (const std::function<void()>& event : events)
    {
        event();
    }
}

void LocalAdNetwork::OnTouches(UiTouchInput& input)
{
    // Updated on every call, even with no ad up, so the button's own state keeps following the
    // touches.
    const bool tapped =
        _headlessClose.Update(input, TestAdView::CloseButtonRect(input.Screen().Rect())).clicked;
    // When a UI frame was open, the drawn view reports the close in OnAnimate instead, so one tap
    // is not handled in both places.
    if (tapped && _showing && !_viewerSawLastFrame)
    {
        CloseShowingAd();
    }
}

void LocalAdNetwork::OnAnimate(Scene&, float)
{
    UiContext* ui = UiContext::Current();
    // Set before any return, because the next OnTouches and OnInput decide by it how the ad may
    // close. When it is true, ui is known not to be null below.
    _viewerSawLastFrame = ui != nullptr && ui->IsFrameOpen();
    if (!_showing || _showing->record->ad == nullptr || !_viewerSawLastFrame)
    {
        return;
    }
    // A UI that came up after the ad did is taken over too.
    ui->CapturePointer(&_view);
    const TestAdContent content{_showing->record->kind, _showing->record->unitId, SecondsLeft(),
                                _showing->rewardEarned, _settings->reward};
    const UiCanvas::TopLayer onTop;
    if (_view.Draw(content))
    {
        CloseShowingAd();
    }
}

} // namespace hh
