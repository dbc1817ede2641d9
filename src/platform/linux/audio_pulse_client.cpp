#include "platform/linux/audio_pulse_client.h"

#include <easylogging++.h>

namespace platform::pulse {

namespace {

// The sound server has no device period; fragments of 10 ms give the usual shared-mode cadence.
constexpr std::int64_t device_period_100ns = 100000;
constexpr pa_usec_t fragment_usec = 10000;
// How far the coroutine may fall behind before the oldest audio is dropped.
constexpr std::size_t max_queued_seconds = 2;

// Completion of an operation that only reports success.
struct Success {
    Connection* connection;
    bool done = false;
    bool ok = false;
};

void on_success(int ok, void* u)
{
    auto* s = static_cast<Success*>(u);
    s->ok = ok != 0;
    s->done = true;
    s->connection->signal();
}

long result_of(Connection& c, pa_operation* op, Success& s)
{
    const long err = c.complete(op, s.done);
    if (err)
        return err;
    return s.ok ? 0 : c.last_error();
}

bool is_int16_pcm(const Wave_format& f)
{
    const bool pcm = f.tag == Format_tag::pcm || (f.tag == Format_tag::extensible && f.sub_format == Sub_format::pcm);
    return pcm && f.bits_per_sample == 16;
}

}  // namespace

Pulse_client::Pulse_client(std::unique_ptr<Connection> connection, Endpoint endpoint,
                           const pa_sample_spec& source_spec)
    : connection_(std::move(connection)), endpoint_(std::move(endpoint)), source_spec_(source_spec)
{
}

Pulse_client::~Pulse_client()
{
    // With the event thread gone no callback can reach this half-destroyed object.
    connection_->stop();
    // Disconnecting ends the stream and the context synchronously, through their callbacks.
    pa_context_set_subscribe_callback(connection_->context(), nullptr, nullptr);
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
}

long Pulse_client::get_device_period(std::int64_t& period)
{
    period = device_period_100ns;
    return 0;
}

long Pulse_client::get_mix_format(Wave_format& format)
{
    // The server converts to whatever sample format a stream asks for, like a shared-mode
    // engine; only the source's channels and rate are its own.
    format = float_mix_format(source_spec_.channels, source_spec_.rate);
    return 0;
}

long Pulse_client::initialize(bool loopback, const Wave_format& format)
{
    if (loopback != endpoint_.render)
        return PA_ERR_NOTSUPPORTED;
    if (stream_)
        return PA_ERR_BADSTATE;
    if (!is_int16_pcm(format) || format.channels == 0 || format.channels > PA_CHANNELS_MAX)
        return PA_ERR_NOTSUPPORTED;
    spec_ = {PA_SAMPLE_S16LE, format.sample_rate, std::uint8_t(format.channels)};
    if (!pa_sample_spec_valid(&spec_))
        return PA_ERR_INVALID;
    loopback_ = loopback;
    queue_.set_max_frames(std::size_t(spec_.rate) * max_queued_seconds);

    Connection::Lock lock(*connection_);
    if (loopback_) {
        if (const long err = watch_sink())
            return err;
    }
    stream_ = pa_stream_new(connection_->context(), "capture", &spec_, nullptr);
    if (!stream_)
        return connection_->last_error();
    pa_stream_set_state_callback(stream_, &Pulse_client::on_state, this);
    pa_stream_set_read_callback(stream_, &Pulse_client::on_read, this);

    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(-1);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(pa_usec_to_bytes(fragment_usec, &spec_));
    // Not moved elsewhere when the device goes away: capture then fails, as an endpoint's does.
    const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, endpoint_.source.c_str(), &attr, flags) < 0)
        return connection_->last_error();
    long err = connection_->wait([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; });
    if (err == 0 && pa_stream_get_state(stream_) != PA_STREAM_READY)
        err = connection_->last_error();
    if (err)
        LOG(ERROR) << "pulseaudio record from " << endpoint_.source << ": " << pa_strerror(int(err));
    return err;
}

// Lock held: follows the sink's state, so loopback knows whether anything plays.
long Pulse_client::watch_sink()
{
    pa_context* ctx = connection_->context();
    pa_context_set_subscribe_callback(ctx, &Pulse_client::on_sink_event, this);
    Success s{connection_.get()};
    const long err = result_of(*connection_, pa_context_subscribe(ctx, PA_SUBSCRIPTION_MASK_SINK, [](pa_context*, int ok, void* u) { on_success(ok, u); }, &s), s);
    if (err)
        return err;
    bool running = false;
    if (const long e = query_sink_running(*connection_, endpoint_.sink_index, running))
        return e;
    sink_playing_ = running;
    return 0;
}

void Pulse_client::set_ready_callback(std::function<void()> ready)
{
    Connection::Lock lock(*connection_);
    ready_ = std::move(ready);
}

long Pulse_client::start()
{
    return cork(false);
}

long Pulse_client::stop()
{
    return cork(true);
}

long Pulse_client::cork(bool paused)
{
    if (!stream_)
        return PA_ERR_BADSTATE;
    Connection::Lock lock(*connection_);
    Success s{connection_.get()};
    return result_of(*connection_,
                     pa_stream_cork(stream_, paused ? 1 : 0, [](pa_stream*, int ok, void* u) { on_success(ok, u); }, &s),
                     s);
}

long Pulse_client::get_next_packet_size(std::uint32_t& frames)
{
    frames = 0;
    if (const long err = failure_)
        return err;
    frames = queue_.next_frames();
    return 0;
}

long Pulse_client::get_buffer(const std::int16_t*& data, std::uint32_t& frames, bool& silent)
{
    data = nullptr;
    frames = 0;
    silent = false;
    if (const long err = failure_)
        return err;
    if (!queue_.pop(current_))
        return 0;
    data = current_.samples.data();
    frames = current_.frames;
    silent = current_.silent;
    return 0;
}

long Pulse_client::release_buffer(std::uint32_t)
{
    return 0;
}

void Pulse_client::on_state(pa_stream* s, void* u)
{
    auto* self = static_cast<Pulse_client*>(u);
    const pa_stream_state_t state = pa_stream_get_state(s);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        self->failure_ = self->connection_->last_error();
        LOG(ERROR) << "pulseaudio capture stream ended: " << pa_strerror(int(self->failure_.load()));
        // The reader learns of it at its next call.
        if (self->ready_)
            self->ready_();
    }
    self->connection_->signal();
}

void Pulse_client::on_read(pa_stream* s, std::size_t, void* u)
{
    auto* self = static_cast<Pulse_client*>(u);
    const std::size_t frame_bytes = pa_frame_size(&self->spec_);
    // One call for everything this callback queued: the reader empties the queue when woken.
    bool news = false;
    bool failed = false;
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(s, &data, &bytes) < 0) {
            self->failure_ = self->connection_->last_error();
            failed = true;
            break;
        }
        if (bytes == 0)
            break;
        if (!self->loopback_ || self->sink_playing_) {
            // A hole in the server's buffer (no data) is silence.
            self->queue_.push(static_cast<const std::int16_t*>(data), std::uint32_t(bytes / frame_bytes),
                              self->spec_.channels);
            news = true;
        }
        pa_stream_drop(s);
    }
    if (self->ready_ && (failed || (news && self->queue_.queued_frames() >= self->ready_frames_)))
        self->ready_();
}

void Pulse_client::on_sink_event(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* u)
{
    auto* self = static_cast<Pulse_client*>(u);
    const bool sink_change = (type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK &&
                             (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE;
    if (!sink_change || index != self->endpoint_.sink_index)
        return;
    pa_operation* op = pa_context_get_sink_info_by_index(
        c, index,
        [](pa_context*, const pa_sink_info* info, int, void* u) {
            if (info)
                static_cast<Pulse_client*>(u)->sink_playing_ = info->state == PA_SINK_RUNNING;
        },
        self);
    if (op)
        pa_operation_unref(op);
}

}  // namespace platform::pulse
