#!/usr/bin/python3
# Gives headless mutter's seat a keyboard and a pointer: a remote-desktop session of mutter's own
# D-Bus interface, held open while this runs. Without it Wayland programs cannot take a selection
# ("This seat has no keyboard"). Commands on stdin move the pointer and press its buttons:
#   home           pointer to the top-left corner
#   move DX DY     relative motion
#   press / release  the left button
#   key KEYSYM     press and release a key (X keysym, decimal or 0x...)
#   down KEYSYM / up KEYSYM  hold a key down, let it go (for Control+A and the like)
# Prints "ready" once the session runs and "ok" after each command.
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BTN_LEFT = 0x110

DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
desktop = bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop')
path = desktop.CreateSession(dbus_interface='org.gnome.Mutter.RemoteDesktop')
session = dbus.Interface(bus.get_object('org.gnome.Mutter.RemoteDesktop', path),
                         'org.gnome.Mutter.RemoteDesktop.Session')
session.Start()
# The devices appear with their first events.
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), True)
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), False)
session.NotifyPointerMotionRelative(0.0, 0.0)
print('ready', flush=True)


def command(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    words = line.split()
    if not words:
        return True
    if words[0] == 'home':
        for _ in range(10):
            session.NotifyPointerMotionRelative(-1000.0, -1000.0)
    elif words[0] == 'move':
        session.NotifyPointerMotionRelative(float(words[1]), float(words[2]))
    elif words[0] in ('press', 'release'):
        session.NotifyPointerButton(dbus.Int32(BTN_LEFT), words[0] == 'press')
    elif words[0] in ('down', 'up'):
        session.NotifyKeyboardKeysym(dbus.UInt32(int(words[1], 0)), words[0] == 'down')
    elif words[0] == 'key':
        keysym = dbus.UInt32(int(words[1], 0))
        session.NotifyKeyboardKeysym(keysym, True)
        session.NotifyKeyboardKeysym(keysym, False)
    print('ok', flush=True)
    return True


loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
loop.run()
