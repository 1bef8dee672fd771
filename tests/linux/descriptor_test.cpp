#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "posix_support.hpp"
#include "skeleton/streams.hpp"
#include "support.hpp"

namespace dass42 {
namespace {

using namespace std::chrono_literals;
using test::Pipe;

// An open descriptor, closed at the end of the test.
struct Descriptor {
    int fd;

    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// How many bytes wait in a pipe, unread.
int unread(int fd)
{
    int bytes = -1;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

std::string all_of(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return text;
}

// Text no two stretches of which are alike, so a lost or repeated
// character shows. Compared as a whole: a line-by-line difference of such
// texts would take the test framework minutes to print.
std::string numbered(std::size_t lines)
{
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        text += std::to_string(line) + '\n';
    }
    return text;
}

// More than the buffer holds between two flushes arrives whole and in
// order.
TEST(FileOutput, TextLongerThanItsBufferArrivesWhole)
{
    const test::ScratchDir dir;
    const Descriptor file(::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_GE(file.fd, 0);
    const std::string text = numbered(5000);
    {
        FileOutput console(file.fd);
        std::ostream out(&console);
        out << text << std::flush;
        EXPECT_TRUE(out);
        EXPECT_FALSE(console.error());
    }
    const std::string written = test::read_file(dir / "out");
    EXPECT_TRUE(written == text) << written.size() << " bytes written of " << text.size();
}

// A non-blocking descriptor that is full for the moment is waited on, not
// taken as broken.
TEST(FileOutput, FullNonBlockingPipeIsWaitedOn)
{
    const Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.write_end, F_SETFL, O_NONBLOCK), 0);
    const std::string text = numbered(100000); // several times what a pipe holds
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(100ms);
        received = all_of(pipe.read_end);
    });
    {
        FileOutput console(pipe.write_end);
        std::ostream out(&console);
        out << text << std::flush;
        EXPECT_TRUE(out);
        EXPECT_FALSE(console.error());
    }
    ::close(pipe.write_end);
    reader.join();
    EXPECT_TRUE(received == text) << received.size() << " bytes received of " << text.size();
}

// Input left non-blocking, with nothing there yet, is waited for; only the
// real end of input ends it.
TEST(FileInput, NonBlockingInputIsWaitedFor)
{
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.read_end, F_SETFL, O_NONBLOCK), 0);
    std::thread writer([&] {
        for (const std::string_view burst : {"Ann ", "Lee\n", "1 2"}) {
            std::this_thread::sleep_for(50ms);
            static_cast<void>(::write(pipe.write_end, burst.data(), burst.size()));
        }
        ::close(std::exchange(pipe.write_end, -1));
    });
    FileInput console(pipe.read_end);
    std::istream in(&console);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    writer.join();
    EXPECT_EQ(text, "Ann Lee\n1 2");
    EXPECT_FALSE(console.error());
}

// A read that fails ends the input; a write that fails makes the stream
// fail. Either way the buffer keeps the reason, and for good: once the
// same descriptor would read or write again (here, a pipe put in its
// place), nothing more is read or written, and the reason stays the first.
TEST(DescriptorStreams, FailedReadsAndWritesKeepTheirReason)
{
    const test::ScratchDir dir;
    const Descriptor directory(::open(dir.path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(directory.fd, 0);
    FileInput reader(directory.fd);
    std::istream in(&reader);
    std::string word;
    EXPECT_FALSE(in >> word);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(reader.error(), std::errc::is_a_directory);
    Pipe readable;
    ASSERT_EQ(::write(readable.write_end, "more", 4), 4);
    ASSERT_EQ(::dup2(readable.read_end, directory.fd), directory.fd);
    EXPECT_EQ(reader.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(reader.error(), std::errc::is_a_directory);
    EXPECT_EQ(unread(readable.read_end), 4) << "nothing is read after a failed read";

    const Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(full.fd, 0);
    FileOutput writer(full.fd);
    std::ostream out(&writer);
    EXPECT_FALSE(writer.error()) << "nothing has failed yet";
    EXPECT_FALSE(out << "text" << std::flush);
    EXPECT_EQ(writer.error(), std::errc::no_space_on_device);
    Pipe writable;
    ASSERT_EQ(::dup2(writable.write_end, full.fd), full.fd);
    out.clear();
    out << "more" << std::flush;
    EXPECT_EQ(writer.error(), std::errc::no_space_on_device);
    EXPECT_EQ(unread(writable.read_end), 0) << "nothing is written after a failed write";
}

// A file is read to the most asked for, however many reads that takes: a
// socket of packets gives one a read.
TEST(ReadUpTo, ReadsUntilTheEndWhateverEachReadGives)
{
    std::array<int, 2> ends{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()), 0);
    const Descriptor reading(ends[0]);
    {
        const Descriptor writing(ends[1]);
        for (const std::string_view packet : {"first ", "second ", "third"}) {
            ASSERT_EQ(::write(writing.fd, packet.data(), packet.size()), static_cast<ssize_t>(packet.size()));
        }
    }
    std::string into = "kept: ";
    EXPECT_FALSE(read_up_to(reading.fd, into, 100));
    EXPECT_EQ(into, "kept: first second third");
}

// A write error that only the close reports is kept like any other; the
// descriptor is closed either way.
TEST(FileOutput, CloseReportsAnEarlierFailureAndClosesTheDescriptor)
{
    // Closed by the writer, as the test checks.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    // cppcheck-suppress resourceLeak
    ASSERT_GE(fd, 0);
    FileOutput writer(fd);
    std::ostream out(&writer);
    out << "buffered, written at the close";
    writer.close();
    EXPECT_EQ(writer.error(), std::errc::no_space_on_device);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
}

} // namespace
} // namespace dass42
