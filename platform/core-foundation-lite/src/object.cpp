#include "object.hpp"

#include <limits>
#include <mutex>
#include <unordered_set>

namespace cf_lite {
namespace {

struct LiveTable {
    std::mutex lock;
    std::unordered_set<const Object*> objects;
};

// Used by every thread until the process ends: never destroyed.
LiveTable& live_table() {
    static auto* table = new LiveTable();
    return *table;
}

}  // namespace

void Object::retain() const {
    if (!constant_) count_.fetch_add(1, std::memory_order_relaxed);
}

bool Object::retain_if_alive() const {
    if (constant_) return true;
    for (CFIndex seen = count_.load(std::memory_order_relaxed); seen > 0;)
        if (count_.compare_exchange_weak(seen, seen + 1, std::memory_order_relaxed)) return true;
    return false;
}

void Object::release() const {
    if (constant_ || count_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    last_release();
    {
        LiveTable& table = live_table();
        std::lock_guard hold(table.lock);
        table.objects.erase(this);
    }
    delete this;
}

CFIndex Object::count() const {
    return constant_ ? std::numeric_limits<CFIndex>::max() : count_.load(std::memory_order_relaxed);
}

const Object* publish(const Object* object) {
    if (!object) return nullptr;
    LiveTable& table = live_table();
    std::lock_guard hold(table.lock);
    table.objects.insert(object);
    return object;
}

const Object* lookup(CFTypeRef ref) {
    if (!ref) return nullptr;
    LiveTable& table = live_table();
    std::lock_guard hold(table.lock);
    auto found = table.objects.find(static_cast<const Object*>(ref));
    return found == table.objects.end() ? nullptr : *found;
}

}  // namespace cf_lite

extern "C" {

CFTypeRef CFRetain(CFTypeRef value) {
    const cf_lite::Object* object = cf_lite::lookup(value);
    if (!object) return nullptr;
    object->retain();
    return value;
}

void CFRelease(CFTypeRef value) {
    if (const cf_lite::Object* object = cf_lite::lookup(value)) object->release();
}

CFIndex CFGetRetainCount(CFTypeRef value) {
    const cf_lite::Object* object = cf_lite::lookup(value);
    return object ? object->count() : 0;
}

Boolean CFEqual(CFTypeRef left, CFTypeRef right) {
    const cf_lite::Object* a = cf_lite::lookup(left);
    const cf_lite::Object* b = cf_lite::lookup(right);
    if (!a || !b) return false;
    if (a == b) return true;
    return a->type() == b->type() && a->equals(*b);
}

CFHashCode CFHash(CFTypeRef value) {
    const cf_lite::Object* object = cf_lite::lookup(value);
    return object ? object->hash() : 0;
}

CFTypeID CFGetTypeID(CFTypeRef value) {
    const cf_lite::Object* object = cf_lite::lookup(value);
    return object ? object->type() : kCFNotATypeID;
}

}  // extern "C"
