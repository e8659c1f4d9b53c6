#pragma once

// Where the laser road of a window hands its shots: the open scene screens and the home stage, newest on top.
//
// Screens register as they come to lie in the window and let go as they close, and they may close in any order (a
// screen opened over another one closes first, or a page below is removed while a newer one is shown). So the
// registrations form a stack: closing removes the screen's own entry wherever it sits, and the shot goes to the
// newest entry still registered, or nowhere.

#include <QPointF>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {

// One accepted laser flash: where it landed, normalised to the projected scene, and when the camera saw it.
struct LaserShot {
    QPointF scenePoint;
    // Seconds since the Unix epoch of the flash, when the detector gave one the scene may use; else none.
    std::optional<double> detectedAt;
    // How long before it was handed over the camera frame that showed it reached the program (shot_arrival.h):
    // the shot is timed by that arrival, however late the window thread gets to it.
    std::chrono::milliseconds sinceArrival{0};
};

class LaserShotReceiver {
public:
    virtual void takeLaserShot(const LaserShot &shot) = 0;

protected:
    ~LaserShotReceiver() = default;
};

class LaserShotReceivers {
    struct Entry {
        quint64 id;
        LaserShotReceiver *receiver;
    };
    using Entries = std::vector<Entry>;

public:
    // One receiver's entry; removed when this is destroyed or released, also after the receivers are gone.
    // Move-only.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();

        bool isRegistered() const { return m_id != 0; }
        void release();

    private:
        friend class LaserShotReceivers;
        Registration(std::weak_ptr<Entries> entries, quint64 id) : m_entries(std::move(entries)), m_id(id) {}

        std::weak_ptr<Entries> m_entries;
        quint64 m_id = 0;
    };

    LaserShotReceivers() = default;
    LaserShotReceivers(const LaserShotReceivers &) = delete;
    LaserShotReceivers &operator=(const LaserShotReceivers &) = delete;

    // Puts `receiver` on top. The receiver must stay alive while the registration lasts.
    [[nodiscard]] Registration add(LaserShotReceiver &receiver);

    // The newest registered receiver, or null when nobody takes shots.
    LaserShotReceiver *newest() const;

    // Hands `shot` to the newest receiver; false when nobody takes shots.
    bool deliver(const LaserShot &shot) const;

private:
    std::shared_ptr<Entries> m_entries = std::make_shared<Entries>();
    quint64 m_lastId = 0;
};

} // namespace velkor
