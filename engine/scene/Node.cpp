/*
 * Implements the scene tree: parenting, activation, lookup by name and transforms. Local position,
 * rotation and scale are the stored truth; the world matrix is a cache rebuilt on demand from the
 * parent's. Changing a local value marks the subtree dirty, and reading a matrix cleans the node
 * after its ancestors, so below a dirty node everything is dirty. Parents own their children and
 * the scene owns the roots, and changes in effective activation are reported to the scene.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/Scene.h"

void (*Node::framesHook_)(Node&) = nullptr;

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() = default;

void Node::setActive(bool on) {
    if (active_ == on) return;
    const bool was = activeInHierarchy_;
    active_ = on;
    const bool now = activeUnder(parent_);
    // Only a change of the effective state is reported; otherwise just the node's own flag is
    // updated.
    if (was != now) Scene::get().hierarchyActivationChanged(*this, now);
}

// Moves the node, with its subtree, under p, or makes it a root when p is null. The world pose has
// to be read before the parent changes and written back after, since both steps go through
// parent_.
void Node::setParent(Node* p, bool keepWorld) {
    if (p == parent_) return;
    if (p && (p == this || p->isChildOf(this))) return;  // would make a cycle
    Scene& scene = Scene::get();
    const bool was = activeInHierarchy_;
    // The world pose is only needed to keep it.
    glm::vec3 wp{0.f}, ws{1.f};
    glm::quat wr{1.f, 0.f, 0.f, 0.f};
    if (keepWorld) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }

    // The listed colliders below go with the node.
    for (Node* a = parent_; a && collidersBelow_; a = a->parent_)
        a->collidersBelow_ -= std::min(a->collidersBelow_, collidersBelow_);
    // From here until it is pushed or adopted below, this local is the node's only owner.
    std::unique_ptr<Node> self = scene.detach(*this);
    parent_ = p;
    if (p) {
        siblingHint_ = p->children_.size();
        p->children_.push_back(std::move(self));
    } else {
        scene.adoptRoot(std::move(self));
    }
    for (Node* a = parent_; a && collidersBelow_; a = a->parent_)
        a->collidersBelow_ += collidersBelow_;
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        const glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.f);
        // Divides out the new parent's scale per axis: world 6 under a parent of 2 gives local 3.
        // A zero parent axis cannot be divided out, so the world value is stored as it is.
        setLocalScale({ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y,
                       ps.z != 0.f ? ws.z / ps.z : ws.z});
    }
    // Needed even after the setters above: they return early on equal values, and without
    // keepWorld they never run, yet the new parent makes the cached matrix stale.
    markDirty();
    placeUnderRootChanged();
    const bool now = activeUnder(parent_);
    if (was != now) scene.hierarchyActivationChanged(*this, now);
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : Scene::get().roots();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

// The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A D.
// Out-of-range values go to the nearest end.
void Node::setSiblingIndex(int i) {
    auto& list = parent_ ? parent_->children_ : Scene::get().rootsMutable();
    const int cur = siblingIndex();
    if (cur < 0) return;
    i = std::clamp(i, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    list.insert(list.begin() + i, std::move(self));
}

Node* Node::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->destroying_ && c->name_ == name) return c.get();
    }
    return nullptr;
}

// Walks down one name per slash-separated part, starting among this node's children. Empty parts
// are skipped, so "a//b" equals "a/b" and an empty path returns this node; a missing part gives
// null.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = cur->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// Depth first, this node included. A node being destroyed cannot match, but its children are still
// searched.
Node* Node::findDeep(std::string_view name) {
    if (!destroying_ && name_ == name) return this;
    for (const auto& c : children_) {
        if (Node* n = c->findDeep(name)) return n;
    }
    return nullptr;
}

bool Node::isChildOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

void Node::markDirty() {
    if (dirty_) return;  // children of a dirty node are dirty already
    dirty_ = true;
    for (auto& c : children_) c->markDirty();
}

namespace {
// Bit for bit: a value that reads the same but is not (a negative zero) still counts as new.
template <class T>
bool sameBits(const T& a, const T& b) {
    // Unlike ==, this also treats a NaN with unchanged bits as equal.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Node::localChanged() {
    // Children of a dirty node are dirty already.
    if (!dirty_) markDirty();
    // A root is the frame its colliders are kept in: its own moves change nothing there.
    if (parent_) placeUnderRootChanged();
}

void Node::setLocalPosition(const glm::vec3& p) {
    // A pooled piece is put back where it was more often than not: nothing to redo then.
    if (sameBits(pos_, p)) return;
    pos_ = p;
    localChanged();
}

void Node::setLocalRotation(const glm::quat& q) {
    // Normalised before comparing, because rot_ holds the normalised form and the matrix and
    // inverse maths expect unit length.
    const glm::quat n = glm::normalize(q);
    if (sameBits(rot_, n)) return;
    rot_ = n;
    localChanged();
}

void Node::setLocalScale(const glm::vec3& s) {
    if (sameBits(scale_, s)) return;
    scale_ = s;
    localChanged();
}

glm::vec3 Node::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(rot_));
}

void Node::setLocalEulerAngles(const glm::vec3& deg) {
    setLocalRotation(glm::quat(glm::radians(deg)));
}

// Const, yet it fills the cache; the recursion cleans dirty ancestors first, which markDirty's
// early return relies on.
const glm::mat4& Node::worldMatrix() const {
    if (dirty_) {
        // T * R * S written out: the rotation's columns scaled, the position last.
        const glm::mat3 r = glm::mat3_cast(rot_);
        glm::mat4 local(glm::vec4(r[0] * scale_.x, 0.f), glm::vec4(r[1] * scale_.y, 0.f),
                        glm::vec4(r[2] * scale_.z, 0.f), glm::vec4(pos_, 1.f));
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Node::position() const {
    return glm::vec3(worldMatrix()[3]);
}

void Node::setPosition(const glm::vec3& world) {
    if (!parent_) {
        setLocalPosition(world);
        return;
    }
    // Undoes the parent's transform: with an unrotated parent at x 10 and scale 2, world x 14
    // becomes local 2. The parent's matrix must be invertible, so no zero scale above.
    setLocalPosition(glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.f)));
}

glm::quat Node::rotation() const {
    return parent_ ? parent_->rotation() * rot_ : rot_;
}

void Node::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Node::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Node::setEulerAngles(const glm::vec3& deg) {
    setRotation(glm::quat(glm::radians(deg)));
}

// A per-axis product that ignores rotation, so it is only approximate when a rotated node sits
// under a non-uniform scale.
glm::vec3 Node::lossyScale() const {
    return parent_ ? parent_->lossyScale() * scale_ : scale_;
}

glm::vec3 Node::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.f));
}

// Leaves this node's own cache dirty, computing through the parent's matrix instead. For an
// unrotated root at x 1 with scale 2, local x 3 gives 1 + 2 * 3 = 7.
glm::vec3 Node::roughWorldPoint(const glm::vec3& local) const {
    if (!dirty_) return glm::vec3(world_ * glm::vec4(local, 1.f));
    const bool origin = local.x == 0.f && local.y == 0.f && local.z == 0.f;
    const glm::vec3 inParent = origin ? pos_ : pos_ + rot_ * (scale_ * local);
    return parent_ ? glm::vec3(parent_->worldMatrix() * glm::vec4(inParent, 1.f)) : inParent;
}

glm::vec3 Node::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(worldMatrix()) * glm::vec4(world, 1.f));
}

glm::vec3 Node::forward() const {
    return rotation() * glm::vec3(0.f, 0.f, 1.f);
}
glm::vec3 Node::right() const {
    return rotation() * glm::vec3(1.f, 0.f, 0.f);
}
glm::vec3 Node::up() const {
    return rotation() * glm::vec3(0.f, 1.f, 0.f);
}

void Node::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    // Squared length: a target closer than about 1e-6 gives no usable direction, so the rotation
    // stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    // Within about 0.8 degrees of the up axis the sideways axis would be ill-defined, so +Z stands
    // in as up.
    if (std::abs(glm::dot(f, glm::normalize(upv))) > 0.9999f) upv = {0.f, 0.f, 1.f};
    // quatLookAtLH: +Z forward, left-handed like the rest of the game's maths.
    setRotation(glm::quatLookAtLH(f, upv));
}

Component* Node::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // Told last, once the component is owned and knows its node, so anything the scene runs on it
    // can use node().
    Scene::get().componentAdded(*raw);
    return raw;
}

void Node::wake(Component& c) {
    // Last among the node's components, as if added now.
    const auto it = std::find_if(components_.begin(), components_.end(),
                                 [&](const auto& p) { return p.get() == &c; });
    // Moves c to the end and keeps the others in order: waking A in A B C gives B C A. c must
    // belong to this node, or it + 1 would step past the end.
    std::rotate(it, it + 1, components_.end());
    Scene::get().wakeComponent(c);
}

void Node::destroy() {
    Scene::get().destroy(*this);
}

// Parents come before children. The start node is added unchecked, and an inactive child cuts off
// its whole subtree.
void Node::collectActive(std::vector<Node*>& out) {
    out.push_back(this);
    for (auto& c : children_) {
        if (c->active_) c->collectActive(out);
    }
}
