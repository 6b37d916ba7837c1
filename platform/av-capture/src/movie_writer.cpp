/*
 * Encodes BGRA frames and interleaved float audio into one MP4 file through FFmpeg. Opening sets
 * up the encoders, streams and reusable frames, then creates the file and writes its header. Each
 * video frame is scaled and encoded at once, while audio collects per channel until a full encoder
 * frame is there. Finishing drains both encoders, writes the index and closes the file, and has to
 * come last. Failures come back as text in the expected values.
 */
#include "movie_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>
#include <vector>

namespace av_capture {
namespace {

// The preset that keeps 1280 x 720 at 30 frames per second in real time on a busy machine.
constexpr const char* kX264Preset = "ultrafast";

std::string av_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct CodecDeleter {
    // FFmpeg's free functions take the address of a pointer so they can null it; here that is the
    // local parameter, which is why the deleters need a named argument.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

}  // namespace

// Holds the FFmpeg objects of one file. The two streams belong to the format context and are freed
// with it, so they are plain pointers.
struct MovieWriter::Parts {
    AVFormatContext* format = nullptr;
    bool headerWritten = false;
    bool finished = false;
    std::unique_ptr<AVCodecContext, CodecDeleter> video;
    std::unique_ptr<AVCodecContext, CodecDeleter> audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::unique_ptr<AVFrame, FrameDeleter> picture;
    std::unique_ptr<AVFrame, FrameDeleter> sound;
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    SwsContext* scaler = nullptr;
    std::int64_t framesWritten = 0;
    std::int64_t samplesWritten = 0;
    std::vector<std::vector<float>> pending;  // audio per channel, less than one encoder frame
    AudioTrackSettings audioSettings;

    ~Parts() {
        sws_freeContext(scaler);
        if (format) {
            // Still open when opening failed halfway or finish did not reach its close. After a
            // completed finish the pointer is null and the file is not closed twice.
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends the frame (none: drains) and writes every packet the encoder gives back.
    std::expected<void, std::string> encode(AVCodecContext* codec, AVStream* stream,
                                            AVFrame* frame) {
        int code = avcodec_send_frame(codec, frame);
        if (code < 0) return std::unexpected("encoding failed: " + av_text(code));
        while ((code = avcodec_receive_packet(codec, packet.get())) >= 0) {
            // A video frame lasts one frame duration, the last one too.
            if (codec == video.get() && packet->duration == 0) packet->duration = 1;
            // The muxer may choose another stream time base when the header is written. With 1/30
            // in the codec and 1/15360 in the stream, timestamp 3 becomes 1536.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank for the next round. The
            // muxer may hold data back to order audio and video by time.
            code = av_interleaved_write_frame(format, packet.get());
            if (code < 0) return std::unexpected("writing failed: " + av_text(code));
        }
        // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are the
        // normal end of the loop.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return {};
        return std::unexpected("encoding failed: " + av_text(code));
    }

    // Needs at least this many samples pending in each channel, and no more than the encoder's
    // frame size, for which the buffer was allocated. A shorter frame is allowed only as the last
    // one.
    std::expected<void, std::string> encodeSound(int frames) {
        sound->nb_samples = frames;
        // The encoder may still hold a reference to the previous contents, in which case this
        // gives the frame a fresh buffer.
        if (int code = av_frame_make_writable(sound.get()); code < 0)
            return std::unexpected(av_text(code));
        for (int c = 0; c < audioSettings.channels; ++c) {
            auto& channel = pending[static_cast<std::size_t>(c)];
            // The sample format is planar, so each channel goes into a plane of its own.
            std::copy_n(channel.begin(), frames, reinterpret_cast<float*>(sound->data[c]));
            channel.erase(channel.begin(), channel.begin() + frames);
        }
        // Counted in samples, matching the time base of one over the sample rate: with frames of
        // 1024 the timestamps run 0, 1024, 2048.
        sound->pts = samplesWritten;
        samplesWritten += frames;
        return encode(audio.get(), audioStream, sound.get());
    }
};

MovieWriter::~MovieWriter() = default;

std::expected<std::unique_ptr<MovieWriter>, std::string> MovieWriter::open(
    const std::string& path, const MovieSettings& settings) {
    // FFmpeg's own reports (encoder statistics at each close) stay off standard error; the
    // failures come back as values.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    // The constructor is private, so make_unique cannot be used. Owning the writer from here on
    // means each early return below frees what was set up so far.
    std::unique_ptr<MovieWriter> writer(new MovieWriter());
    writer->parts_ = std::make_unique<Parts>();
    Parts& p = *writer->parts_;
    if (!p.packet) return std::unexpected("out of memory");
    // The container is named outright, so the path's extension does not decide it.
    int code = avformat_alloc_output_context2(&p.format, nullptr, "mp4", path.c_str());
    if (code < 0) return std::unexpected("no MP4 muxer: " + av_text(code));

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) return std::unexpected("no libx264 encoder");
    p.video.reset(avcodec_alloc_context3(h264));
    AVCodecContext* video = p.video.get();
    video->width = static_cast<int>(settings.width);
    video->height = static_cast<int>(settings.height);
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so timestamps are plain frame numbers. A duration of 20/600 reduces
    // to 1/30.
    av_reduce(&video->time_base.num, &video->time_base.den, settings.frameDuration.value,
              settings.frameDuration.timescale, 1 << 30);
    video->framerate = av_inv_q(video->time_base);
    // A key frame at least about every two seconds: 30/1 gives 60, and 30000/1001 divides to 29
    // and gives 58. The inner max avoids a division by zero.
    video->gop_size = std::max(1, video->framerate.num / std::max(1, video->framerate.den)) * 2;
    // MP4 keeps the codec's parameter sets in the header rather than in the stream, and the
    // encoder has to know this before it is opened.
    if (p.format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", kX264Preset, 0);
    av_opt_set(video->priv_data, "tune", "zerolatency", 0);
    if ((code = avcodec_open2(video, h264, nullptr)) < 0)
        return std::unexpected("H.264 encoder refused the settings: " + av_text(code));
    p.videoStream = avformat_new_stream(p.format, nullptr);
    if (!p.videoStream) return std::unexpected("out of memory");
    p.videoStream->time_base = video->time_base;
    // Follows avcodec_open2, which produces the extradata that is copied here for the header.
    avcodec_parameters_from_context(p.videoStream->codecpar, video);
    p.picture.reset(av_frame_alloc());
    // Format and size must be set before av_frame_get_buffer, which computes the planes from them.
    p.picture->format = video->pix_fmt;
    p.picture->width = video->width;
    p.picture->height = video->height;
    if ((code = av_frame_get_buffer(p.picture.get(), 0)) < 0) return std::unexpected(av_text(code));

    if (settings.audio) {
        p.audioSettings = *settings.audio;
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) return std::unexpected("no AAC encoder");
        p.audio.reset(avcodec_alloc_context3(aac));
        AVCodecContext* audio = p.audio.get();
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = settings.audio->sampleRate;
        av_channel_layout_default(&audio->ch_layout, settings.audio->channels);
        audio->bit_rate = 128000;
        audio->time_base = AVRational{1, audio->sample_rate};
        if (p.format->oformat->flags & AVFMT_GLOBALHEADER)
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((code = avcodec_open2(audio, aac, nullptr)) < 0)
            return std::unexpected("AAC encoder refused the settings: " + av_text(code));
        p.audioStream = avformat_new_stream(p.format, nullptr);
        if (!p.audioStream) return std::unexpected("out of memory");
        p.audioStream->time_base = audio->time_base;
        avcodec_parameters_from_context(p.audioStream->codecpar, audio);
        p.sound.reset(av_frame_alloc());
        p.sound->format = audio->sample_fmt;
        p.sound->sample_rate = audio->sample_rate;
        av_channel_layout_copy(&p.sound->ch_layout, &audio->ch_layout);
        // The encoder sets frame_size when it is opened, so the sound buffer cannot be allocated
        // earlier.
        p.sound->nb_samples = audio->frame_size;
        if ((code = av_frame_get_buffer(p.sound.get(), 0)) < 0)
            return std::unexpected(av_text(code));
        p.pending.resize(static_cast<std::size_t>(settings.audio->channels));
    }

    // Opening for writing creates or truncates the file, so it waits until the encoders have
    // accepted the settings; a refused size leaves an existing file alone.
    if ((code = avio_open(&p.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return std::unexpected("cannot open " + path + ": " + av_text(code));
    // All streams have to exist by now, because the header describes them.
    if ((code = avformat_write_header(p.format, nullptr)) < 0)
        return std::unexpected("cannot write the header: " + av_text(code));
    p.headerWritten = true;
    return writer;
}

std::expected<void, std::string> MovieWriter::writeVideo(const VideoFrame& frame) {
    Parts& p = *parts_;
    // Reuses the scaler while the sizes stay the same and replaces it when they change, so
    // incoming frames may change size during a recording.
    p.scaler = sws_getCachedContext(p.scaler, static_cast<int>(frame.width),
                                    static_cast<int>(frame.height), AV_PIX_FMT_BGRA, p.video->width,
                                    p.video->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
    if (!p.scaler) return std::unexpected("no scaler for the frame's size");
    if (int code = av_frame_make_writable(p.picture.get()); code < 0)
        return std::unexpected(av_text(code));
    const std::uint8_t* source[1] = {frame.bgra.data()};
    // Rows are taken as tightly packed at four bytes per pixel: a width of 1280 gives 5120 bytes.
    const int stride[1] = {static_cast<int>(frame.width * 4)};
    sws_scale(p.scaler, source, stride, 0, static_cast<int>(frame.height), p.picture->data,
              p.picture->linesize);
    // The time comes from a running count, not from the frame, so frames left out during a pause
    // leave no gap in the movie.
    p.picture->pts = p.framesWritten++;
    return p.encode(p.video.get(), p.videoStream, p.picture.get());
}

std::expected<void, std::string> MovieWriter::writeAudio(const AudioFrames& frames) {
    Parts& p = *parts_;
    // Audio that does not fit the track, or comes when there is none, is skipped and reported as
    // success, so it does not end the recording.
    if (!p.audio || frames.channels != static_cast<std::uint32_t>(p.audioSettings.channels) ||
        frames.sampleRate != p.audioSettings.sampleRate)
        return {};
    const std::size_t count = frames.frameCount();
    for (std::size_t c = 0; c < frames.channels; ++c)
        for (std::size_t i = 0; i < count; ++i)
            p.pending[c].push_back(frames.interleaved[i * frames.channels + c]);
    // With a frame size of 1024, 2500 pending samples give two frames and 452 stay for the next
    // call. The channels grow and shrink together, so looking at the first is enough.
    while (p.pending[0].size() >= static_cast<std::size_t>(p.audio->frame_size))
        if (auto encoded = p.encodeSound(p.audio->frame_size); !encoded) return encoded;
    return {};
}

std::expected<void, std::string> MovieWriter::finish() {
    Parts& p = *parts_;
    if (p.finished) return {};
    // Set before the work, as an encoder that has begun draining takes no more frames; a second
    // call does nothing.
    p.finished = true;
    if (auto drained = p.encode(p.video.get(), p.videoStream, nullptr); !drained) return drained;
    if (p.audio) {
        // The rest, shorter than one encoder frame, goes out as the final short frame before the
        // drain.
        if (!p.pending[0].empty())
            if (auto encoded = p.encodeSound(static_cast<int>(p.pending[0].size())); !encoded)
                return encoded;
        if (auto drained = p.encode(p.audio.get(), p.audioStream, nullptr); !drained)
            return drained;
    }
    // Comes after both drains, because the index lists the packets written so far.
    if (int code = av_write_trailer(p.format); code < 0)
        return std::unexpected("cannot write the index: " + av_text(code));
    // Closing flushes buffered bytes, so a late write error can show up here. It also nulls the
    // pointer, which tells the destructor that the file is closed.
    if (int code = avio_closep(&p.format->pb); code < 0)
        return std::unexpected("cannot close the file: " + av_text(code));
    return {};
}

}  // namespace av_capture
