// The desktop's sound server through libpulse: PulseAudio itself, or PipeWire through
// pipewire-pulse. The render endpoint is the monitor of the default sink (what the computer
// plays); the capture endpoint is the default source.
#include "platform/audio_device.h"
#include "platform/linux/audio_pulse_client.h"
#include "platform/linux/pulse_connection.h"

#include <easylogging++.h>

namespace platform {

namespace {

using pulse::Connection;
using pulse::Endpoint;

class Pulse_device : public Audio_device {
public:
    explicit Pulse_device(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}

    long activate(std::unique_ptr<Audio_client>& client) override
    {
        auto connection = std::make_unique<Connection>();
        long err = connection->connect();
        pa_sample_spec spec{};
        if (err == 0)
            err = pulse::query_source_spec(*connection, endpoint_.source, spec);
        if (err) {
            LOG(ERROR) << "pulseaudio activate " << endpoint_.source << ": " << pa_strerror(int(err));
            return err;
        }
        client = std::make_unique<pulse::Pulse_client>(std::move(connection), endpoint_, spec);
        return 0;
    }

private:
    const Endpoint endpoint_;
};

class Pulse_audio_system : public Audio_system {
public:
    long get_default_device(bool render, std::shared_ptr<Audio_device>& device) override
    {
        Connection connection;
        long err = connection.connect();
        if (err) {
            LOG(ERROR) << "pulseaudio: no sound server: " << pa_strerror(int(err));
            return err;
        }
        pulse::Server_defaults defaults;
        err = pulse::query_defaults(connection, defaults);
        Endpoint endpoint;
        endpoint.render = render;
        if (err == 0 && render) {
            err = defaults.sink_name.empty()
                      ? long(PA_ERR_NOENTITY)
                      : pulse::query_sink_monitor(connection, defaults.sink_name, endpoint.source, endpoint.sink_index);
        } else if (err == 0) {
            endpoint.source = defaults.source_name;
            if (endpoint.source.empty())
                err = PA_ERR_NOENTITY;
        }
        if (err) {
            LOG(ERROR) << "pulseaudio default " << (render ? "sink" : "source") << ": " << pa_strerror(int(err));
            return err;
        }
        device = std::make_shared<Pulse_device>(std::move(endpoint));
        return 0;
    }
};

}  // namespace

std::shared_ptr<Audio_system> default_audio_system()
{
    return std::make_shared<Pulse_audio_system>();
}

}  // namespace platform
