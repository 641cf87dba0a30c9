// A program that does nothing of any flow but take keys as the terminal front
// end does: raw mode, a poll per key, the key echoed, Q ends it. The flow
// checks must fail it through the terminal as they fail /bin/true headless.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main() {
  termios modes{};
  ::tcgetattr(STDIN_FILENO, &modes);
  ::cfmakeraw(&modes);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    ::poll(&p, 1, -1);
    char c = 0;
    if (::read(STDIN_FILENO, &c, 1) != 1) return 0;
    if (::write(STDOUT_FILENO, &c, 1) != 1) return 0;
    if (c == 'q' || c == 'Q') return 0;
  }
}
