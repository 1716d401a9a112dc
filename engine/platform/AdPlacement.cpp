/*
 * Ties one scene node's ad settings to the shared ad network, using the node's name as the key.
 * awake registers that name and keeps it in name_ only when the network accepts it. The later
 * calls forward under name_; while it is empty they do nothing or return false.
 */
#include "engine/platform/AdPlacement.h"

#include "engine/core/Log.h"
#include "engine/platform/AdNetworkView.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(AdPlacement)

void AdPlacement::describe(Fields& f) {
    f.enumField("format", format);
    f.field("adUnitId", adUnitId);
    f.field("autoShow", autoShow);
}

void AdPlacement::awake() {
    const int32_t kind = static_cast<int32_t>(format);
    if (kind < 0 || kind > static_cast<int32_t>(AdNetwork::Format::Rewarded)) {
        Log::error("ads: placement {} has no format {} (0 banner, 1 interstitial, 2 rewarded)",
                   node().name(), kind);
        return;
    }
    if (!AdNetwork::get().addPlacement(node().name(), format, autoShow)) {
        Log::error("ads: a second placement named {} is ignored", node().name());
        return;
    }
    // Set only after the network took the name, so a refused duplicate cannot load, show or, in
    // onDestroy, remove the placement that already holds it.
    name_ = node().name();
    AdNetworkView::ensure();
}

void AdPlacement::onDestroy() {
    if (!name_.empty()) AdNetwork::get().removePlacement(name_);
}

void AdPlacement::load() {
    if (!name_.empty()) AdNetwork::get().load(name_);
}

bool AdPlacement::isLoaded() const {
    return !name_.empty() && AdNetwork::get().isLoaded(name_);
}

bool AdPlacement::show() {
    return !name_.empty() && AdNetwork::get().show(name_);
}

void AdPlacement::destroyAd() {
    if (!name_.empty()) AdNetwork::get().destroy(name_);
}

void AdPlacement::setListener(AdNetwork::Listener listener) {
    if (!name_.empty()) AdNetwork::get().setListener(name_, std::move(listener));
}
