#pragma once

#include "Engine/Ads/AdClient.h"
#include "Engine/Ads/AdNetworkSettings.h"
#include "Engine/Ads/TestAdView.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/SceneSystem.h"
#include "Engine/UI/UiTouchInput.h"
#include "Engine/UI/UiTouchPointer.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

class LocalAdNetwork;

/// The network's record of one ad it filled, shared with the ad object it handed out, so that either side
/// can go first: the ad clears `ad` when it is destroyed, the network clears `network` when it goes.
struct LocalAdRecord
{
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    LocalAdNetwork* network = nullptr;
    FullScreenAd* ad = nullptr;
    bool shown = false;

    bool CanShow() const { return network != nullptr && ad != nullptr && !shown; }
};

/// The shipped ad client: a local test network that serves test ads from its settings file, so that every
/// path of the game's ad flow can be played and tested without an ad service. A scene system: at the start
/// of each frame it completes the loads whose delay has passed, plays the ad on the screen for the frame's
/// game-clock time and delivers the events held back for the frame thread; after the updates it draws the
/// ad over the game, full screen, with its kind, a countdown and a close button (through the UI layer).
///
/// Loads succeed or fail as the settings say (unknown unit, failure rate, fill rate), after the load delay.
/// One ad is on the screen at a time, full screen: it is drawn on the top layer, above every panel, and is
/// the only thing that takes input while it is up (the fingers, the pointer, and the game's actions and
/// menu keys are muted for everything else). A rewarded ad earns its reward once it has played its length;
/// closed earlier it earns nothing. Where nobody can see the ad (no UI frame, headless) it closes itself when
/// it has played its length, so that the whole ad flow runs in scripted runs and tests.
class LocalAdNetwork : public SceneSystem, public AdClient, public IUiTouchHandler
{
public:
    /// Adds a network to the scene with the settings of a file. When the file cannot be used the error is
    /// logged and kept (`SettingsError`); the network then serves no ads and every load fails saying why, so
    /// the game runs on without ads.
    static LocalAdNetwork& Attach(Scene& scene, const std::string& settingsFile);

    /// A network with these settings; with none it serves no ads, and `settingsError` says why.
    explicit LocalAdNetwork(std::optional<AdNetworkSettings> settings, std::string settingsError = {});
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void SetRaiseEventsOnFrameThread(bool onFrameThread) override { _holdEventsForFrame = onFrameThread; }
    void Initialize(std::function<void()> onComplete) override;
    void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                            LoadCompletion<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                        LoadCompletion<RewardedAd> onLoaded) override;

    /// Empty, or why the settings could not be used.
    const std::string& SettingsError() const { return _settingsError; }

    /// Whether an ad is on the screen, and which kind.
    bool IsShowingAd() const { return _showing.has_value(); }
    std::optional<AdKind> ShowingKind() const;
    /// Seconds the ad on the screen has still to play (0 when it has played its length or none is up).
    float SecondsLeft() const;
    /// Loads asked for and not completed yet.
    size_t PendingLoads() const { return _loads.size(); }
    /// The viewer closes the ad on the screen, as its close button does; a rewarded ad that has not played
    /// its length earns nothing. Does nothing when no ad is up.
    void CloseShowingAd();

    /// Called by the ads this network filled.
    void Show(const std::shared_ptr<LocalAdRecord>& record, RewardedAd::RewardCallback onReward);

    void OnInput(Scene& scene) override;
    void OnAnimate(Scene& scene, float deltaTime) override;
    /// While an ad is up it holds the fingers: without a UI frame a finger can still tap its close button
    /// where it would be drawn.
    void OnTouches(UiTouchInput& input) override;

private:
    struct PendingLoad
    {
        float secondsLeft = 0.0f;
        std::function<void()> complete;
    };

    struct ShowingAd
    {
        std::shared_ptr<LocalAdRecord> record;
        RewardedAd::RewardCallback onReward;
        float playedSeconds = 0.0f;
        float lengthSeconds = 0.0f;
        bool rewardEarned = false;
    };

    template <class Ad, class LocalAd>
    void StartLoad(AdKind kind, const std::string& unitId, LoadCompletion<Ad> onLoaded);
    std::optional<AdError> LoadError(AdKind kind, const std::string& unitId);
    std::shared_ptr<LocalAdRecord> NewRecord(AdKind kind, const std::string& unitId);
    std::optional<AdError> ShowError(const LocalAdRecord& record);
    bool Chance(float rate);

    void CompleteDueLoads(float deltaTime);
    void PlayShowingAd(float deltaTime);
    void TakeOverInput();
    void GiveBackInput();
    void DeliverHeldEvents();
    void Raise(std::function<void()> event);
    void RaiseFailedToShow(const std::shared_ptr<LocalAdRecord>& record, AdError error);

    std::optional<AdNetworkSettings> _settings;
    std::string _settingsError;
    Random _random;
    std::vector<PendingLoad> _loads;
    std::vector<std::weak_ptr<LocalAdRecord>> _records;
    std::deque<std::function<void()>> _heldEvents;
    std::optional<ShowingAd> _showing;
    TestAdView _view;
    /// Without a UI frame a scripted finger can still tap the close button where it would be drawn.
    UiTouchPointer _headlessClose{this};
    /// The scene whose input an ad takes over; known from the first frame on, before any ad can be up.
    Scene* _scene = nullptr;
    bool _holdEventsForFrame = false;
    bool _viewerSawLastFrame = false;
};

} // namespace hh
