#pragma once
// The endless leaderboard: the first page of ranked players and the player's
// own row. Opening sends the query; the reply fills the screen. One query is
// out at a time: opening again while one waits asks again once it is
// answered, so an earlier answer never replaces a later one.
#include <any>
#include <functional>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelListItem.h"
#include "game/ui/widgets/ZelListView.h"
#include "protocol/SVRank.h"

class RankItem : public ZelListItem {
    GLOMER_COMPONENT(RankItem)
public:
    Ref<Text> nam, rank, score;

    void SetData(const std::any& d) override;
    void describe(Fields& f) override;
};

class RankUI : public BasePage {
    GLOMER_COMPONENT(RankUI)
public:
    // Sends the leaderboard query; false when it could not go out.
    static inline std::function<bool()> SendQuery;

    Ref<ZelListView> list;
    Ref<RankItem> self;
    Ref<ZelClickComponent> btnClose;
    Ref<Node> error;  // "cannot reach the server", shown when the query failed
    Ref<Node> empty;  // "no rankings yet", shown when a reply has no rows

    void SendGetRank();
    void OnRankRet(const SVRankRet& ret);
    void OnServerError();
    bool IsWaiting() const { return waiting_; }
    int32_t sentCount() const { return sent_; }

    bool DoBackKey() override;
    void describe(Fields& f) override;
    void onDestroy() override;

protected:
    void DoAwake() override;
    void DoShow() override;
    void DoHide() override;

private:
    void failed();
    bool waiting_ = false;
    bool again_ = false;
    bool hooked_ = false;
    int32_t sent_ = 0;
};
