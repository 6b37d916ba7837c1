#pragma once
// The process registry of singletons as data: its two halves, the cell through which each library
// reaches the registry it uses, and the hand-over of a host's registry to a library. Libraries
// share a registry by address, so everything here has one layout in every library of a build.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

// The mark at the start of every registry; a library adopts no registry without it.
inline constexpr std::uint64_t kGlobalRefMagic = 0x5649524156524547ULL;

// The synchronous half's lock and map, and the makers that run now. Threads that miss one key
// run their makers at once; the first insert wins and the other objects are dropped, so no maker
// ever waits for another. Both locks are leaves: no maker, parser or log write runs while either
// is held, and neither is taken while the other is held.
struct GlobalRefSyncMap {
    // Type key to the address of the element's holder (a given-up PointerBox).
    std::shared_mutex lock;
    std::map<std::string, std::uint64_t> entries;
    // The keys whose makers run now, each with the thread that runs it.
    std::mutex build_lock;
    std::set<std::pair<std::string, std::thread::id>> building;
};

// The synchronous half: a shared handle on its lock and map, and its typed operations, which
// global_ref_sync.hpp defines.
struct GlobalRefSync {
    std::shared_ptr<GlobalRefSyncMap> map;

    // An empty map under a new lock.
    static GlobalRefSync make_default();
    // A new reference to the synchronous half of the registry this library uses now.
    static GlobalRefSync name_map_data_sync();

    // The lookup step: a new reference to T's element, or why there is none.
    template <class T>
    static CrateResult<std::shared_ptr<T>> lookup_ref_sync();
    // The process's one T; on a miss `maker()` (returning a T) builds it. Threads that miss at
    // once each run their maker; the first insert wins and the others' objects are dropped.
    template <class T, class Maker>
    static std::shared_ptr<T> get_ref_sync_or_init(Maker&& maker);
    // Stores a T from `maker()` unless T already has an element; the maker runs in any case.
    template <class T, class Maker>
    static void set_ref_sync(Maker&& maker);
};

template <class T>
class Task;

// The asynchronous half: a shared handle on its asynchronous lock and map, and its typed
// operations, which global_ref_async.hpp defines. A maker is a shared callback that gives a new
// element in a new shared pointer.
struct GlobalRefAsyncMap;
template <class T>
using GlobalRefAsyncMaker = std::shared_ptr<const std::function<std::shared_ptr<T>()>>;
struct GlobalRefAsync {
    std::shared_ptr<GlobalRefAsyncMap> map;

    // An empty map under a new asynchronous lock.
    static GlobalRefAsync make_default();
    // A new reference to the asynchronous half of the registry this library uses now.
    static GlobalRefAsync name_map_data_async();

    // The process's one T; on a miss the maker builds it, once per registry.
    template <class T>
    static Task<std::shared_ptr<T>> get_ref_async(GlobalRefAsyncMaker<T> maker);
    // Stores the maker's T unless T already has an element; then the maker is not called.
    template <class T>
    static Task<void> set_ref_async(GlobalRefAsyncMaker<T> maker);
    // `get_ref_async` with a maker that puts the callback's T into a new shared pointer.
    template <class T, class Callback>
    static Task<std::shared_ptr<T>> get_ref_async_wrapped(Callback callback);
};

struct GlobalRefCell;

struct GlobalRefUnion {
    std::uint64_t magic = kGlobalRefMagic;
    // The configure stamp of the build that made the registry; another build's layouts may differ.
    std::uint64_t build_stamp = 0;
    GlobalRefSync sync;
    GlobalRefAsync async;

    // A new registry of this build with empty halves.
    static GlobalRefUnion make_default();
    // Moves the registry to a new address that lives until the process ends and enters it in the
    // process's table of registries, which is what makes the address acceptable to a hand-over.
    static GlobalRefUnion* hand_out(GlobalRefUnion made);

    // Registry key of a type: its full type name, "-" and its type identifier in decimal. Made
    // once per type and library, as every registry call of the type asks for it; never freed, so
    // that threads still running at exit can use it.
    template <class T>
    static const std::string& type_key() {
        static const std::string* const key =
            new std::string(full_type_name<T>() + "-" + type_id<T>().decimal());
        return *key;
    }

    // This library's cell; the first registry use of a library makes it, pointing at a new
    // registry of the library's own.
    static std::shared_ptr<GlobalRefCell> ref_union();
    // The registry this library uses now: the address a host hands to the libraries it loads.
    static GlobalRefUnion* load_pointer();
    // Adopts the registry at `address` for every later registry call of this library. A library
    // adopts one handed registry in its life: a null pointer, an address that no library of the
    // process handed out, a registry without the mark or of another build, and a second registry
    // after the first are refused, with a line on standard output. The replaced registry is never
    // freed.
    static void replaced_pointer_wrapper(GlobalRefUnion* address);
};

// One per library and never freed: the registry in use and the library's own one.
struct GlobalRefCell {
    explicit GlobalRefCell(GlobalRefUnion* own_union) : current(own_union), own(own_union) {}
    std::atomic<GlobalRefUnion*> current;
    GlobalRefUnion* const own;
};

}  // namespace vizuzaror_base
