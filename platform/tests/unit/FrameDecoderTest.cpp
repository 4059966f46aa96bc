/*
 * Tests TFrameDecoder against frames built by encodeFrame. A stream of several frames must decode
 * to the same frames however it is cut into chunks, and the largest allowed payload must pass. A
 * bad header must leave the decoder failed, delivering nothing more, not even a valid frame
 * appended afterwards. Bad headers come from patchedHeader, which overwrites one field of a valid
 * request's header.
 */
#include <gtest/gtest.h>

#include "platform/FrameDecoder.h"
#include "platform/MessageFrame.h"
#include "platform/tests/support/PlatformTestSupport.h"

namespace {

void expectSameFrame(const TMessageFrame& actual, const TMessageFrame& expected) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.replyWanted, expected.replyWanted);
    EXPECT_EQ(actual.wParam, expected.wParam);
    EXPECT_EQ(actual.payload, expected.payload);
}

TEST(FrameDecoder, FramesSurviveBeingCutAnywhere) {
    const TMessageFrame frames[] = {
        {TMessageKind::Arguments, true, 4, "\"/usr/bin/wickam\" -srv -f \"a b.pas\" \xc3\xa4"},
        {TMessageKind::Synchronize, false, 0, {}},
        {TMessageKind::Reply, false, -1, QByteArray(70000, 'x')},
    };
    QByteArray stream;
    for (const TMessageFrame& frame : frames)
        stream += encodeFrame(frame);
    // One-byte chunks cut inside every header field, seven-byte chunks cut at uneven places, and
    // the whole stream at once puts all three frames into a single append.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), stream.size()}) {
        SCOPED_TRACE(chunk);
        TFrameDecoder decoder;
        std::vector<TMessageFrame> decoded;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            decoder.append(stream.mid(at, chunk));
            // Frames are drained after every append until next() returns empty, because one append
            // can complete several frames or none.
            while (auto frame = decoder.next())
                decoded.push_back(*frame);
        }
        EXPECT_FALSE(decoder.failed());
        // ASSERT, so a wrong count stops before the loop indexes past the end.
        ASSERT_EQ(decoded.size(), std::size(frames));
        for (size_t i = 0; i < decoded.size(); ++i)
            expectSameFrame(decoded[i], frames[i]);
    }
}

TEST(FrameDecoder, LargestPayloadIsAccepted) {
    // kMaxPayload itself must pass; the refused cases show that kMaxPayload + 1 fails.
    const TMessageFrame frame{TMessageKind::Arguments, true, 1, QByteArray(kMaxPayload, 'a')};
    TFrameDecoder decoder;
    decoder.append(encodeFrame(frame));
    const auto decoded = decoder.next();
    ASSERT_TRUE(decoded);
    expectSameFrame(*decoded, frame);
}

// A valid request's header with one field overwritten.
QByteArray patched(int offset, const QByteArray& field) {
    // A one-byte payload keeps the frame valid in every field except the patched one.
    return patchedHeader(encodeFrame({TMessageKind::Arguments, true, 1, "x"}), offset, field);
}

struct RefusedCase {
    const char* name;
    QByteArray bytes;
};

TEST(FrameDecoder, BadHeadersAreRefusedForGood) {
    // The offsets follow the case names: 0 is the magic, 4 the version, 6 the kind, 8 the flags
    // and 20 the payload length.
    const RefusedCase cases[] = {
        {"stranger's bytes, before a whole header", "GET / HTTP/1.0"},
        {"wrong magic", patched(0, "WKmq")},
        {"other version", patched(4, littleEndian<quint16>(2))},
        {"kind 0", patched(6, littleEndian<quint16>(0))},
        {"unknown kind", patched(6, littleEndian<quint16>(6))},
        {"unknown flag", patched(8, littleEndian<quint32>(2))},
        {"payload over the limit, not waited for",
         patched(20, littleEndian<quint32>(kMaxPayload + 1))},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameDecoder decoder;
        decoder.append(c.bytes);
        // The failure must come from the header alone. In the over-limit case no payload bytes
        // were sent at all.
        EXPECT_FALSE(decoder.next());
        EXPECT_TRUE(decoder.failed());
        // After a bad header the decoder cannot tell where a next frame would begin, so its failed
        // state must hold for all later input.
        decoder.append(encodeFrame({TMessageKind::Synchronize, false, 0, {}}));
        EXPECT_FALSE(decoder.next()) << "nothing after a bad header is delivered";
    }
}

}  // namespace
