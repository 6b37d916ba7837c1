/*
 * Lists a directory tree as a sorted set by walking it first and then merging one future per kept
 * entry. The walk itself runs synchronously inside the task, and the futures it yields are ready
 * at their first poll. The path-only listing is built on the typed one with a filter that admits
 * files, and errors of either stage are passed on unchanged.
 */
#include "vizuzaror_future_running/trait_file_async_operator.hpp"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/async/merge_result.hpp"

namespace vizuzaror_future_running {

using vizuzaror_base::BoxFuture;
using vizuzaror_base::CrateResult;
using vizuzaror_base::ExtendedMetaNative;
using vizuzaror_base::FileTypeWithPath;

namespace {

// Completes at its first poll with its entry.
class ReadyEntry {
  public:
    explicit ReadyEntry(FileTypeWithPath entry) : entry_(std::move(entry)) {}
    vizuzaror_base::Poll<CrateResult<FileTypeWithPath>> poll(vizuzaror_base::Context&) {
        // The entry is moved out, so a second poll would give a moved-from value.
        return CrateResult<FileTypeWithPath>(std::move(entry_));
    }

  private:
    FileTypeWithPath entry_;
};

using EntryFuture = BoxFuture<CrateResult<FileTypeWithPath>>;

// The walk with an awaitable per kept entry: the per-entry callable and the walker, which
// reaches its own slot weakly to recurse; both live for one listing.
CrateResult<std::vector<EntryFuture>> mut_file_set_async_extended(ExtendedMetaNative request) {
    using Transform = ExtendedMetaNative::TransformClosure<EntryFuture>;
    using Recursion = ExtendedMetaNative::RecursionClosure<EntryFuture>;
    auto per_entry =
        std::make_shared<const Transform>([](FileTypeWithPath entry) -> CrateResult<EntryFuture> {
            return vizuzaror_base::box_future(ReadyEntry(std::move(entry)));
        });
    // The walker's closure is stored in the object it refers to, so a strong pointer there would
    // form a cycle and leak it.
    auto walker = std::make_shared<Recursion>();
    *walker = [per_entry, self = std::weak_ptr<const Recursion>(walker)](ExtendedMetaNative child) {
        // Locking succeeds during the walk because the local walker below stays alive until the
        // outermost call returns.
        return ExtendedMetaNative::mut_file_set_extended_generic<EntryFuture>(
            std::move(child), per_entry, self.lock());
    };
    return (*walker)(std::move(request));
}

}  // namespace

vizuzaror_base::Task<CrateResult<std::set<FileTypeWithPath>>>
TraitFileAsyncOperator::sorted_path_with_type_async_set(std::string path,
                                                        vizuzaror_base::FileFilterClosure filter,
                                                        bool follow_link) {
    ExtendedMetaNative request;
    request.m_current_path = std::move(path);
    request.m_filter_closure =
        std::make_shared<const vizuzaror_base::FileFilterClosure>(std::move(filter));
    request.m_follow_link = follow_link;
    auto walked = mut_file_set_async_extended(std::move(request));
    // A failure of the walk ends the listing here, before a single entry future has been awaited.
    if (!walked) co_return std::unexpected(std::move(walked.error()));
    auto merged = co_await vizuzaror_base::TraitFutureJoinMerge03::merge_result(std::move(*walked));
    if (!merged) co_return std::unexpected(std::move(merged.error()));
    // The set puts entries into their own order, whatever order the merge gave, and drops equal
    // ones.
    co_return std::set<FileTypeWithPath>(std::make_move_iterator(merged->begin()),
                                         std::make_move_iterator(merged->end()));
}

vizuzaror_base::Task<CrateResult<std::set<std::string>>>
TraitFileAsyncOperator::sorted_file_async_set(std::string path,
                                              std::function<bool(const std::string&)> keep) {
    // The file check comes first, so the caller's predicate is not asked about directories or
    // links.
    auto filter = [keep = std::move(keep)](const FileTypeWithPath& entry) {
        return CrateResult<bool>(entry.m_file_enum_type.is_file() && keep(entry.m_file_disk_path));
    };
    // Links are followed here, so a file below a linked directory is listed under the link's path
    // as well as its real one.
    auto entries =
        co_await sorted_path_with_type_async_set(std::move(path), std::move(filter), true);
    if (!entries) co_return std::unexpected(std::move(entries.error()));
    std::set<std::string> paths;
    // Inserting the paths sorts them again, now by their bytes instead of by entry order.
    for (const FileTypeWithPath& entry : *entries) paths.insert(entry.m_file_disk_path);
    co_return paths;
}

}  // namespace vizuzaror_future_running
