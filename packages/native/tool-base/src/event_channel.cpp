/*
 * Turns events and their answers into distributed notifications and back. A sender makes up a
 * unique answer name, observes it if it wants an answer, and posts the event with that name in its
 * user info. The receiving side wraps the notification, runs its handler and posts the answer
 * under the name it was given. Nothing but that name ties an answer to its event, so the observer
 * has to be in place before the event goes out.
 */
#include "tool_base/event_channel.hpp"

#include <memory>
#include <random>

#include "tool_base/logger.hpp"

namespace tool_base {
namespace {

using distributed_notifications::NotificationCenter;
using distributed_notifications::ObserverToken;

constexpr const char* kResponseIdentifier = "responseIdentifier";
constexpr const char* kData = "data";

// A random (version 4) UUID in its 36-character form, in capitals.
std::string new_uuid() {
    // One source per thread, so concurrent senders share no generator and need no lock.
    static thread_local std::random_device source;
    unsigned char bytes[16];
    for (std::size_t i = 0; i < sizeof bytes; i += 4) {
        const auto word = source();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    // The high half of byte 6 becomes the version, 4, and the low half stays random: 0xA7 becomes
    // 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become binary 10, the variant, so its first digit is 8, 9, A or
    // B: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0xF]);
    }
    return text;
}

}  // namespace

void EventNotification::answer(std::optional<std::string> value) {
    if (isAnswered_) return;
    // Set before anything can fail, so a notification without an answer name, or a post that
    // fails, also counts as answered and is not tried again.
    isAnswered_ = true;
    const std::optional<std::string> answer_name = getField(kResponseIdentifier);
    if (!answer_name) return;
    distributed_notifications::UserInfo info;
    // Without a value the key is left out, so the other side can tell no data from an empty text.
    if (value) info[kData] = std::move(*value);
    if (auto posted = NotificationCenter::defaultCenter().postNotification(*answer_name, info);
        !posted)
        logger().error("answer(_:)", "the answer could not be posted: " + posted.error());
}

std::optional<std::string> EventNotification::getField(const std::string& key) const {
    auto found = notification_.userInfo.find(key);
    if (found == notification_.userInfo.end()) return std::nullopt;
    return found->second;
}

std::string asCommaSeparatedList(std::span<const std::string_view> cases) {
    std::string list;
    for (std::string_view name : cases) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

namespace channel {

std::string event_name(const ChannelDescription& description, const std::string& processId,
                       std::string_view event) {
    // The prefix brings its own final dot: "tool.", "42" and "pause" give "tool.42.pause".
    return std::string(description.prefix) + processId + "." + std::string(event);
}

std::expected<void, std::string> send_event(const ChannelDescription& description,
                                            const std::string& processId, std::string_view event,
                                            const std::optional<std::string>& data,
                                            std::function<void(EventNotification&)> answered) {
    const std::string name = event_name(description, processId, event);
    // The fresh UUID keeps two sends of the same event to the same process from receiving each
    // other's answers.
    const std::string answer_name = name + ".response." + new_uuid();
    if (description.relayRecords) {
        if (answered)
            logger().info("sendEvent(processId:event:data:using:)",
                          "sendEvent responseIdentifier: " + answer_name);
        else
            logger().info("sendEvent(processId:event:data:)",
                          "sendEvent without callback: processId" + processId +
                              ", event: " + std::string(event) + ", data: " + data.value_or("nil"));
    }
    distributed_notifications::UserInfo info{{kResponseIdentifier, answer_name}};
    if (data) info[kData] = *data;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (answered) {
        // The token is known once the observer is in: the holder carries it to the block.
        auto holder = std::make_shared<std::optional<ObserverToken>>();
        auto observed =
            center.addObserver(answer_name, [holder, answered = std::move(answered)](
                                                const distributed_notifications::Notification& n) {
                if (*holder) NotificationCenter::defaultCenter().removeObserver(**holder);
                EventNotification wrapper(n);
                answered(wrapper);
            });
        // If the answer could not be observed, the event is not posted at all and the caller gets
        // the error.
        if (!observed) return std::unexpected(observed.error());
        *holder = *observed;
    }
    return center.postNotification(name, info);
}

std::expected<ObserverToken, std::string> answer_event(
    const ChannelDescription& description, const std::string& processId, std::string_view event,
    std::function<void(EventNotification&)> handler) {
    return NotificationCenter::defaultCenter().addObserver(
        event_name(description, processId, event),
        [handler = std::move(handler)](const distributed_notifications::Notification& n) {
            // The wrapper lives only for this delivery, so a handler must answer before it returns
            // and must not keep the reference.
            EventNotification wrapper(n);
            handler(wrapper);
            if (!wrapper.isAnswered()) wrapper.answer();
        });
}

}  // namespace channel
}  // namespace tool_base
