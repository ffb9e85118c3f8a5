/*
 * Carries named messages between the program and a peer. Outgoing ones become JSON and go straight
 * to the peer; incoming ones wait in pending_ until deliverCalls turns each into an action on the
 * node registered for its name. The mutex covers the queue and the ignore flag but not the
 * registrations, so calls may arrive from another thread, while registering, removing and
 * delivering must stay on one.
 */
#include "engine/bridge/Bridge.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Deeper nesting than any real answer has; beyond it a subtree reads as Null rather than recursing on.
constexpr int kMaxDepth = 64;

// The root is at depth 0, so levels 0 to 64 are converted and a value at depth 65 becomes Null.
Value toValue(const Json& j, int depth) {
    if (depth > kMaxDepth) return Value();
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            return Value(static_cast<int64_t>(j.get<int64_t>()));
        case Json::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            // An unsigned number above INT64_MAX is held at that limit; a plain cast would turn it
            // negative.
            return Value(static_cast<int64_t>(std::min<uint64_t>(u, INT64_MAX)));
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            ValueVector v;
            v.reserve(j.size());
            for (const Json& e : j) v.push_back(toValue(e, depth + 1));
            return Value(std::move(v));
        }
        case Json::value_t::object: {
            ValueMap m;
            for (auto it = j.begin(); it != j.end(); ++it)
                m.emplace(it.key(), toValue(it.value(), depth + 1));
            return Value(std::move(m));
        }
        default:
            return Value();
    }
}

Json parseOrDiscard(const std::string& text) {
    // With exceptions switched off, malformed text yields a discarded value that the caller must
    // test for.
    return Json::parse(text, nullptr, false);
}

}  // namespace

Bridge::Bridge() = default;

Bridge::~Bridge() {
    clear();
}

void Bridge::send(const std::string& method, const Params& params) {
    if (peer_) peer_->onMethod(method, toJson(params));
}

void Bridge::registerCallback(const std::string& group, const std::string& name, Callback callback,
                              Node* target) {
    if (!target) return;
    // The registration is the lasting owner of the handler; delivered actions hold only a weak
    // reference, so removing a group also cancels callbacks still waiting to run.
    auto handler = std::make_shared<Handler>();
    handler->callback = std::move(callback);
    handler->target = RefPtr<Node>(target);
    registrations_.push_back(Registration{group, name, std::move(handler)});
}

void Bridge::removeGroup(const std::string& group) {
    // Moved out first: releasing a target may destroy nodes whose teardown reaches the bridge again.
    std::vector<Registration> removed;
    // Entries that stay are shifted down in their original order, which matters because
    // deliverCalls uses the first match for a name. The test kept != i avoids moving an entry onto
    // itself.
    size_t kept = 0;
    for (size_t i = 0; i < registrations_.size(); ++i) {
        if (registrations_[i].group == group) {
            removed.push_back(std::move(registrations_[i]));
        } else {
            if (kept != i) registrations_[kept] = std::move(registrations_[i]);
            ++kept;
        }
    }
    registrations_.resize(kept);
}

bool Bridge::hasRegistration(const std::string& name) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [&](const Registration& r) { return r.name == name; });
}

void Bridge::call(const std::string& name, const std::string& valueJson) {
    call(name, parseJson(valueJson));
}

void Bridge::call(const std::string& name, const Value& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (peerCallsIgnored_) return;
    pending_.push_back(PendingCall{name, value});
}

void Bridge::setPeerCallsIgnored(bool ignored) {
    std::lock_guard<std::mutex> lock(mutex_);
    peerCallsIgnored_ = ignored;
    // Drops calls already queued too, injected ones included.
    if (ignored) pending_.clear();
}

void Bridge::inject(const std::string& name, const Value& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Skips the ignore flag, so injected calls queue even while the peer's are dropped.
    pending_.push_back(PendingCall{name, value});
}

void Bridge::deliverCalls() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.empty()) return;
        // Swapped out so the lock is not held while the observer and actions run: they may queue
        // further calls, which wait for the next delivery.
        delivering_.swap(pending_);
    }
    for (PendingCall& call : delivering_) {
        // Told of each call, even one with no registration; this must precede the move of
        // call.value below.
        if (observer_) observer_->onCallDelivered(call.name, call.value);
        auto reg = std::find_if(registrations_.begin(), registrations_.end(),
                                [&](const Registration& r) { return r.name == call.name; });
        if (reg == registrations_.end()) continue;
        std::weak_ptr<Handler> weak = reg->handler;
        reg->handler->target->runAction(CallFunc::create([weak, value = std::move(call.value)] {
            // Held for the length of the call: the callback may remove its own group.
            if (std::shared_ptr<Handler> h = weak.lock()) {
                RefPtr<Node> target = h->target;
                if (h->callback) h->callback(target.get(), value);
            }
        }));
    }
    delivering_.clear();
}

std::string Bridge::readString(const Value& value, const std::string& key) {
    if (!value.isMap()) return "";
    return value[key].asString();
}

std::string Bridge::toJson(const Params& params) {
    Json j = Json::object();
    for (const auto& [key, val] : params) j[key] = val;
    // Bytes that are not UTF-8 are replaced rather than failing the whole message.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Keeps the same depth limit as toValue: deeper subtrees are written as null.
Json toJsonValue(const Value& v, int depth) {
    if (depth > kMaxDepth) return Json();
    switch (v.getType()) {
        case Value::Type::Bool:
            return Json(v.asBool());
        case Value::Type::Integer:
            return Json(v.asInt64());
        case Value::Type::Real:
            return Json(v.asDouble());
        case Value::Type::String:
            return Json(v.asString());
        case Value::Type::Vector: {
            Json a = Json::array();
            for (const Value& e : v.asVector()) a.push_back(toJsonValue(e, depth + 1));
            return a;
        }
        case Value::Type::Map: {
            Json o = Json::object();
            for (const auto& [key, e] : v.asMap()) o[key] = toJsonValue(e, depth + 1);
            return o;
        }
        default:
            return Json();
    }
}

}  // namespace

std::string Bridge::valueToJson(const Value& value) {
    return toJsonValue(value, 0).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Value Bridge::parseJson(const std::string& json) {
    Json j = parseOrDiscard(json);
    // Malformed text and a literal null both come back as Null.
    if (j.is_discarded()) return Value();
    return toValue(j, 0);
}

Bridge::Params Bridge::paramsFromJson(const std::string& json) {
    Params out;
    Value v = parseJson(json);
    // Anything but an object gives an empty map.
    if (!v.isMap()) return out;
    for (const auto& [key, entry] : v.asMap()) out.emplace(key, entry.asString());
    return out;
}

void Bridge::clear() {
    // Declared before the lock, so it is destroyed after the mutex is released; a node torn down
    // with its registration can then call the bridge without deadlocking.
    std::vector<Registration> removed;
    removed.swap(registrations_);
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.clear();
}

}  // namespace engine
