#pragma once
// The tools' event channel over the default distributed notification center. A tool's traits
// give its prefix, the raw values of its InEvent and OutEvent cases in order, and whether it
// writes the relay's records:
//
//   struct ThroughTraits {
//       static constexpr std::string_view prefix = "veltrano.audio.helper.";
//       static constexpr std::array<std::string_view, 4> inEvents{"pause", "resume", "reset",
//       "status"}; static constexpr std::array<std::string_view, 2> outEvents{"onStart", "onStop"};
//       static constexpr bool relayRecords = true;
//   };
//   using ThroughEvents = tool_base::EventChannel<ThroughTraits>;
//   using ThroughNotification = tool_base::EventNotification;
//
// An event is posted as prefix + process identifier + "." + event name, with "responseIdentifier"
// (the answer's name: the event's name, ".response." and a new UUID in capitals) and "data" when
// a value is given; an answer is posted under the answer's name with {"data": value} or nothing.
// Values travel as text (describe() in print.hpp).

#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "distributed_notifications/notification_center.hpp"

namespace tool_base {

// A tool's events as its traits give them: the name prefix, the in- and out-events, and whether
// it writes the relay's records.
struct ChannelDescription {
    std::string_view prefix;
    std::span<const std::string_view> inEvents;
    std::span<const std::string_view> outEvents;
    bool relayRecords;
};

// A received event or answer: the notification and whether it has been answered.
class EventNotification {
  public:
    explicit EventNotification(distributed_notifications::Notification notification)
        : notification_(std::move(notification)) {}

    const distributed_notifications::Notification& notification() const { return notification_; }
    bool isAnswered() const { return isAnswered_; }
    // Posts the answer once per wrapper (later calls post nothing); a notification without
    // "responseIdentifier" is answered by nothing being posted.
    void answer(std::optional<std::string> value = std::nullopt);
    std::optional<std::string> getField(const std::string& key) const;

  private:
    distributed_notifications::Notification notification_;
    bool isAnswered_ = false;
};

// The descriptions of the cases in order, joined with ", ".
std::string asCommaSeparatedList(std::span<const std::string_view> cases);

namespace channel {

std::string event_name(const ChannelDescription& description, const std::string& processId,
                       std::string_view event);
// With an answer callback: its one-shot answer observer is registered before the event is posted
// and removes itself at the first answer. Without one no answer observer is registered.
std::expected<void, std::string> send_event(const ChannelDescription& description,
                                            const std::string& processId, std::string_view event,
                                            const std::optional<std::string>& data,
                                            std::function<void(EventNotification&)> answered);
// Every event of the name is handed to the handler and answered (with nothing when the handler
// did not), until the token is removed from the default center.
std::expected<distributed_notifications::ObserverToken, std::string> answer_event(
    const ChannelDescription& description, const std::string& processId, std::string_view event,
    std::function<void(EventNotification&)> handler);

}  // namespace channel

template <class Traits>
struct EventChannel {
    static constexpr ChannelDescription description() {
        return ChannelDescription{Traits::prefix, Traits::inEvents, Traits::outEvents,
                                  Traits::relayRecords};
    }

    static std::expected<void, std::string> sendEvent(
        const std::string& processId, std::string_view event,
        const std::optional<std::string>& data, std::function<void(EventNotification&)> answered) {
        return channel::send_event(description(), processId, event, data, std::move(answered));
    }
    static std::expected<void, std::string> sendEvent(const std::string& processId,
                                                      std::string_view event,
                                                      const std::optional<std::string>& data) {
        return channel::send_event(description(), processId, event, data, nullptr);
    }
    static std::expected<distributed_notifications::ObserverToken, std::string> answerEvent(
        const std::string& processId, std::string_view event,
        std::function<void(EventNotification&)> handler) {
        return channel::answer_event(description(), processId, event, std::move(handler));
    }
};

}  // namespace tool_base
