"""Drives vornik-cli's password prompt through a pseudo-terminal.

  pty_prompt.py retry PROGRAM FILE      a mismatch, then the password twice;
                                        echo must be on after; the short
                                        password's hint shown, as the window shows it
  pty_prompt.py interrupt PROGRAM FILE  Ctrl-C at the prompt; echo must be on after
  pty_prompt.py suspend PROGRAM FILE    Ctrl-Z at the prompt, then fg: echo on while
                                        stopped, off again after, the password unseen
  pty_prompt.py stop PROGRAM FILE       SIGSTOP at the prompt (no handler runs), the
                                        shell turns echo on, then fg (SIGCONT): echo
                                        off again, the password unseen

Exit code 0 when the terminal behaved as it should.
"""
import os
import pty
import select
import signal
import sys
import termios
import time


def read_until(fd, wanted, seconds=10.0):
    seen = b""
    end = time.time() + seconds
    while wanted not in seen and time.time() < end:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    return seen


def answer(fd, line):
    """Types the line once the prompt has turned echo off: the program
    flushes what was typed before that."""
    end = time.time() + 10
    while termios.tcgetattr(fd)[3] & termios.ECHO and time.time() < end:
        time.sleep(0.02)
    os.write(fd, line)


def echo_on(fd):
    return bool(termios.tcgetattr(fd)[3] & termios.ECHO)


def await_echo(fd, wanted, seconds=10.0):
    end = time.time() + seconds
    while echo_on(fd) != wanted and time.time() < end:
        time.sleep(0.02)
    return echo_on(fd) == wanted


def job_control_shell(argv):
    """Runs the program as a foreground job, as an interactive shell does:
    when the job stops, it reports the echo the job left, turns echo on for
    its own prompt and continues the job on a line "fg". A session leader's
    own process group would be orphaned, and the system would not stop it."""
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        os.tcsetpgrp(0, os.getpid())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execv(argv[0], argv)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    while True:
        _, status = os.waitpid(job, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            os._exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
        os.tcsetpgrp(0, os.getpgrp())
        left = "on" if echo_on(0) else "off"
        attributes = termios.tcgetattr(0)
        attributes[3] |= termios.ECHO
        termios.tcsetattr(0, termios.TCSANOW, attributes)
        os.write(1, f"[stopped, echo {left}]\n$ ".encode())
        sys.stdin.readline()
        os.tcsetpgrp(0, job)
        os.killpg(job, signal.SIGCONT)


def main():
    action, program, path = sys.argv[1:4]
    pid, fd = pty.fork()
    if pid == 0:
        if action in ("suspend", "stop"):
            job_control_shell([program, "encrypt", path])
        os.execv(program, [program, "encrypt", path])
    prompt = "密码：".encode()
    again = "再次输入密码：".encode()
    output = read_until(fd, prompt)
    if action == "retry":
        answer(fd, b"vornik\n")
        output += read_until(fd, again)
        answer(fd, b"vornix\n")
        output += read_until(fd, prompt)
        answer(fd, b"vornik\n")
        output += read_until(fd, again)
        answer(fd, b"vornik\n")
        output += read_until(fd, "已加密".encode())
        _, status = os.waitpid(pid, 0)
        print(output.decode(errors="replace"))
        print("echo after:", echo_on(fd))
        ok = (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 and "两次密码输入不一致".encode() in output
              and "密码较短，容易被猜中".encode() in output and echo_on(fd))
        return 0 if ok else 1
    if action in ("suspend", "stop"):
        await_echo(fd, False)
        if action == "suspend":
            os.write(fd, b"\x1a")
        else:
            # The job is the terminal's foreground process group.
            os.killpg(os.tcgetpgrp(fd), signal.SIGSTOP)
        output += read_until(fd, b"$ ")
        os.write(fd, b"fg\n")
        echo_off_again = await_echo(fd, False, 5)
        answer(fd, b"vornik\n")
        output += read_until(fd, again)
        answer(fd, b"vornik\n")
        output += read_until(fd, "已加密".encode())
        _, status = os.waitpid(pid, 0)
        print(output.decode(errors="replace"))
        print("echo off again after fg:", echo_off_again, "echo after:", echo_on(fd))
        # Ctrl-Z gives the echo back itself; SIGSTOP runs nothing.
        left = b"[stopped, echo on]" if action == "suspend" else b"[stopped, echo off]"
        ok = (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 and left in output
              and echo_off_again and b"vornik" not in output and echo_on(fd))
        return 0 if ok else 1
    # The child's terminal is the pty: its settings outlive the child while
    # this end stays open.
    end = time.time() + 10
    while termios.tcgetattr(fd)[3] & termios.ECHO and time.time() < end:
        time.sleep(0.02)
    echo_during = termios.tcgetattr(fd)[3] & termios.ECHO
    os.write(fd, b"\x03")
    _, status = os.waitpid(pid, 0)
    echo_after = termios.tcgetattr(fd)[3] & termios.ECHO
    print("echo while asking:", bool(echo_during), "after Ctrl-C:", bool(echo_after),
          "signalled:", os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT)
    return 0 if (not echo_during and echo_after and os.WIFSIGNALED(status)) else 1


sys.exit(main())
