/*
 * Turns a trigger contact into a call on the ball, chosen by fragments of the other node's name.
 * onTriggerEnter drops contacts of a ball that is out of play, then dispatch tests the name in a
 * fixed order. Trigger and obstacle checks can add up for one contact, while the later kinds
 * exclude each other. Size thresholds and deadliness come from ActorExtCtrlData, and protection is
 * checked separately for each kind of hazard.
 */
#include "game/ball/ColliderChecker.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/ActorExtCtrlData.h"
#include "game/device/ShakeManager.h"
#include "game/device/SoundManager.h"
#include "game/device/SoundType.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/RundleNodePoolManager.h"
#include "game/track/objects/BeCrashFlyComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/SceneObjComponent.h"
#include "game/track/objects/SunkensComponent.h"
#include "game/track/objects/TriggerComponent.h"

GLOMER_REGISTER_COMPONENT(ColliderChecker)

namespace {
bool has(const std::string& name, const char* fragment) {
    return name.find(fragment) != std::string::npos;
}
}  // namespace

void ColliderChecker::onTriggerEnter(Collider& other) {
    // A dead or finishing ball meets nothing more.
    if (!actor || !actor->isInPlay()) return;
    dispatch(other);
}

glm::vec3 ColliderChecker::getCollidePos(const Collider& other) const {
    // The point of the other collider nearest to this node's position stands in for the contact
    // point.
    return other.closestPoint(node().position());
}

void ColliderChecker::crashFlyOther(Node* go, bool hasRotation) {
    if (!go) return;
    BeCrashFlyComponent* fly = go->getComponent<BeCrashFlyComponent>();
    if (!fly) return;
    // Away from the ball: to the left when the ball passes on the right.
    const bool ballOnRight = node().position().x > go->position().x;
    // With the ball at x = 1 and the object at x = 0 the push is -3 sideways; at equal x it is +3.
    // The forward part is 20 either way.
    fly->BeFly(glm::vec3(ballOnRight ? -3.f : 3.f, 0.f, 20.f), hasRotation);
}

void ColliderChecker::reportOnce(const std::string& name, const char* what) {
    // insert succeeds only for a name not seen before, so an object met again and again logs one
    // line.
    if (reported_.insert(name).second) Log::error("ball: '{}' {}", name, what);
}

void ColliderChecker::returnToPool(Node& go) {
    SceneObjComponent* so = go.getComponent<SceneObjComponent>();
    if (!so) {
        reportOnce(go.name(), "has no SceneObjComponent: it stays where it is");
        return;
    }
    // The pool is found by the token kept on the object, which is why a node without that
    // component cannot be returned.
    Rundle::NodePoolManager::inst().ReturnGoPool(&go, so->poolToken);
}

void ColliderChecker::dispatch(Collider& other) {
    Node& go = other.node();
    const std::string& n = go.name();
    lastContact = n;
    Actor& ball = *actor;
    const glm::vec3 p = getCollidePos(other);
    const ActorExtCtrlData& ext = ActorExtCtrlData::inst();

    // The first three checks all run for the same contact.
    if (has(n, trigger)) {
        if (TriggerComponent* t = go.getComponent<TriggerComponent>()) t->BeTrigger();
        if (has(n, trigger_anniu)) ball.isClickBtn = true;
    }
    if (has(n, obstacle)) {
        // Protection ends the whole dispatch here, so the checks further down are skipped for this
        // contact too.
        if (ball.isBeProtected()) return;
        ball.crashShiBi(p.x, p.y, p.z);
    }
    if (has(n, obstacle2)) {
        if (ball.isBeProtected()) return;
        ball.crashOb(p.x, p.y, p.z);
    }
    // From here on only the first match counts.
    if (has(n, gunqiu)) {
        if (ball.isBeProtected()) return;
        // Once ActorExtCtrlData::Init has set the threshold to 2.0, a ball of 1.9 is flattened,
        // while one of 2.0 or more loses blocks and knocks the boulder away.
        if (ball.data->ballSize >= ext.crashFlyGunShi) {
            ball.subCubes(p.x, p.y, p.z);
            crashFlyOther(&go, false);
        } else {
            ball.beFlaser(ext.crashGunShiDead, p.x, p.y, p.z);
        }
    } else if (has(n, tool)) {
        // A "1" anywhere in the name makes it the magnet; any other tool doubles.
        if (has(n, "1"))
            ball.getAbsorb();
        else
            ball.getDouble();
        ShakeManager::inst().Shake(100);
        returnToPool(go);
    } else if (has(n, broken)) {
        if (GameSceneMgr::exists()) {
            if (has(n, "1"))
                GameSceneMgr::inst().playBrokenBigEff(go.position());
            else
                GameSceneMgr::inst().playBrokenHalfEff(go.position());
        }
        SoundManager::inst().PlaySe(SoundType::Broken);
        ShakeManager::inst().Shake(100);
        // Returned last, after the effect above has read the node's name and position.
        returnToPool(go);
    } else if (has(n, hole)) {
        // The collider sits on a child node, so the hole's component is looked up on the parent.
        HoleComponent* h = go.parent() ? go.parent()->getComponent<HoleComponent>() : nullptr;
        if (!h || !h->beEnter()) return;
        // The pressed button is used up by the first big hole that accepts the ball; a later one
        // needs a new press unless it is already marked as entered.
        if (h->holeType == HoleComponent::BigHole && ball.isClickBtn) {
            ball.isClickBtn = false;
            h->beSetEnterBigHole(true);
        } else if (h->isEnterBigHole) {
            ball.isClickBtn = false;
            h->beSetEnterBigHole(true);
        } else if (h->IsCanEnter(ball.data->ballSize)) {
            // Without the button the ball's size decides between sinking in and a failed entry.
            ball.enterHole(h);
        } else {
            h->setEnterFail();
        }
    } else if (has(n, dieLuo)) {
        if (ball.isBeProtected()) return;
        if (SunkensComponent* s = go.getComponent<SunkensComponent>()) {
            // This case returns early, so an object that is already down flattens the ball
            // whatever its size and is not knocked away.
            if (s->isDown) {
                ball.beFlaser(ext.crashDieLuoDead, p.x, p.y, p.z);
                return;
            }
        }
        if (ball.data->ballSize >= ext.crashFlyChuizi) {
            // The part that flies off is two levels above the collider; if that node is absent,
            // the hit below still counts.
            Node* hazard = go.parent() ? go.parent()->parent() : nullptr;
            if (hazard)
                crashFlyOther(hazard, true);
            else
                reportOnce(n, "has no grandparent to knock away");
        }
        ball.crashDieLuo(p.x, p.y, p.z);
    } else if (has(n, endPoint)) {
        ball.enterEndPoint();
    }
}
