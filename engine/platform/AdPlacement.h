#pragma once
// One ad placement of the ad network, configured on a scene node: its format,
// its ad unit and (banners) whether a loaded ad shows by itself. The network
// knows it by the node's name from its creation to its destruction. Its
// listener runs on the network's worker thread.
#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/scene/Component.h"

class AdPlacement : public Component {
    GLOMER_COMPONENT(AdPlacement)
public:
    AdNetwork::Format format = AdNetwork::Format::Banner;
    std::string adUnitId;
    bool autoShow = true;  // banners: show as soon as an ad is loaded

    void describe(Fields& f) override;
    void awake() override;
    void onDestroy() override;

    // The name the network knows it by (the node's name at creation).
    const std::string& placementName() const { return name_; }
    void load();
    bool isLoaded() const;
    // Shows a loaded ad; false when there is none.
    bool show();
    void destroyAd();
    void setListener(AdNetwork::Listener listener);

private:
    std::string name_;
};
