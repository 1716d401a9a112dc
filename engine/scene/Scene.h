#pragma once
// The scene: root nodes, the creation-ordered list of components that the
// frame steps, deferred destruction, instantiate, and scene/prefab loading.
// There is one scene at a time (Scene::get()).
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

class Scene {
public:
    static Scene& get();

    // A new active node, a child of `parent` or a scene root.
    Node* createNode(std::string name, Node* parent = nullptr);
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    std::vector<std::unique_ptr<Node>>& rootsMutable() { return roots_; }
    // "a/b/c": a root named a, its child b, ...
    Node* find(std::string_view path) const;
    // First node with the name anywhere in the scene (depth first, roots in order).
    Node* findByName(std::string_view name) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (const auto& r : roots_) {
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    // Deep copy of a subtree with its components; references into the source
    // subtree point into the copy. The copy is awoken before this returns.
    Node* instantiate(const Node& src, Node* parent = nullptr);

    void destroy(Node& n);
    void destroy(Component& c);
    // Marks a root (or the root of a node's tree) to survive loadScene.
    void setPersistent(Node& n);

    // Loads a scene file (JSON, under the asset folder) after removing every
    // non-persistent root. Returns false, with an error logged, on a bad file.
    bool loadScene(const std::string& assetPath);
    // Loads a prefab file under `parent`; null on a bad file.
    Node* loadPrefab(const std::string& assetPath, Node* parent = nullptr);
    // Builds nodes from already parsed JSON (an object or an array of objects).
    std::vector<Node*> buildFromJson(const nlohmann::json& j, Node* parent,
                                     const std::string& where);

    // Removes everything now, persistent nodes included (tests and shutdown).
    void clear();
    size_t nodeCount() const;
    size_t componentCount() const { return liveComponents_; }
    // Components enabled on nodes active in the hierarchy: the ones the frame steps.
    size_t activeComponentCount() const { return live_.size() - liveHoles_; }

    // Room in the lists of live components for `n` of them, and in an update's list of those
    // that come alive during it for `lateN`: once the scene has all its pieces (pools filled),
    // switching them on and off then allocates nothing.
    void reserveLive(size_t n, size_t lateN);

    // Frame steps (the engine calls these in order).
    void startAndUpdate();
    void lateUpdate();
    void flushDestroyed();
    void applicationFocus(bool focused);
    void applicationPause(bool paused);

    // Batches component activation (scene loading, cloning): awake runs after
    // the whole batch is built and its fields are set.
    void beginBatch() { ++batch_; }
    void endBatch();

    // Called by Node and Component.
    void componentAdded(Component& c);
    void hierarchyActivationChanged(Node& n, bool nowActive);
    void componentEnabledChanged(Component& c);
    // A dormant component comes in as a new one would: last in creation order, then enabled.
    void wakeComponent(Component& c);
    std::unique_ptr<Node> detach(Node& n);
    void adoptRoot(std::unique_ptr<Node> n);

    // Runs one lifecycle callback, logging whatever it throws (inline: these run per
    // component switched, and must not go through std::function).
    template <class Fn>
    static void safeCall(Component& c, const char* what, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            logThrown(c, what);
        }
    }
    // Logs the exception being handled (call from a catch block).
    static void logThrown(Component& c, const char* what);

    // Observers of deactivation and destruction (physics forgets pairs there).
    using NodeHook = std::function<void(Node&)>;
    void setDeactivateHook(NodeHook h) { deactivateHook_ = std::move(h); }

private:
    void activate(Component& c);
    void deactivate(Component& c);
    void destroyNow(Node& n);
    void destroyComponentNow(Component& c);
    void compact();
    void addLive(Component& c);
    void removeLive(Component& c);
    void prepareLive();
    // A live component with its order of creation, so that keeping the list in order never
    // reads the components themselves. A null component is a hole.
    struct LiveEntry {
        size_t order = 0;
        Component* c = nullptr;
    };
    static bool byCreation(const LiveEntry& a, const LiveEntry& b);
    // Visits the live components created before `limit` in creation order; one
    // that comes alive during the walk is visited too if it comes after the
    // one being visited, as a walk over every component would.
    template <class Visit>
    void walkLive(size_t limit, Visit&& visit);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;  // creation order; null = destroyed
    size_t liveComponents_ = 0;
    size_t dormant_ = 0;  // dormant components: each takes a new place in components_ on waking
    size_t tombstones_ = 0;
    // The live components, so that pooled and other inactive pieces cost the
    // frame nothing. Kept in creation order: a component that comes alive is
    // added at the end, one that stops leaves a hole, and before the next walk
    // the holes are closed and the order restored (only when something changed).
    std::vector<LiveEntry> live_;
    std::vector<LiveEntry> liveMerge_;  // the other half of a merge, kept for the next one
    size_t liveSorted_ = 0;             // live_ up to here is in order; the rest came since
    size_t liveHoles_ = 0;
    bool liveChanged_ = false;
    struct Walk {
        size_t at = 0, limit = 0;     // order of the component being visited; the walk's end
        size_t next = 0;              // the next of `late` to visit
        std::vector<LiveEntry> late;  // came alive during the walk, still ahead
        bool lateSorted = true;       // late from `next` on is in order, each once
    };
    std::deque<Walk> walks_;  // one per nesting depth (a callback may start another walk)
    size_t walkDepth_ = 0;
    std::vector<std::shared_ptr<ObjectToken>> pendingNodes_;
    std::vector<std::shared_ptr<ObjectToken>> pendingComponents_;
    std::vector<std::shared_ptr<ObjectToken>> batchPending_;
    int batch_ = 0;
    NodeHook deactivateHook_;
    struct ActivationScratch {
        std::vector<Node*> nodes;
        std::vector<Component*> comps;
    };
    std::deque<ActivationScratch> activationScratch_;  // stable under nested calls
    size_t activationDepth_ = 0;
};
