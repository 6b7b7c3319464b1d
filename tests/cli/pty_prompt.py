"""Drives vornik-cli's password prompt through a pseudo-terminal.

  pty_prompt.py retry PROGRAM FILE      a mismatch, then the password twice
  pty_prompt.py interrupt PROGRAM FILE  Ctrl-C at the prompt; echo must be on after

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


def main():
    action, program, path = sys.argv[1:4]
    pid, fd = pty.fork()
    if pid == 0:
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
        ok = os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0 and "两次密码输入不一致".encode() in output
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
