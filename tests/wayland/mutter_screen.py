#!/usr/bin/python3
# A picture of headless mutter's screen, as the compositor itself draws it (Wayland windows
# included): a remote-desktop session of mutter's D-Bus interface with a screen cast of its
# monitor, one frame taken from the PipeWire stream with GStreamer.
#   usage: mutter_screen.py OUT.png [CONNECTOR]
# Needs a PipeWire daemon in the same session and gst-launch-1.0 with pipewiresrc.
import subprocess
import sys

import dbus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

out = sys.argv[1]
connector = sys.argv[2] if len(sys.argv) > 2 else 'Meta-0'
DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
service = 'org.gnome.Mutter.RemoteDesktop'
remote = bus.get_object(service, '/org/gnome/Mutter/RemoteDesktop')
remote_path = remote.CreateSession(dbus_interface='org.gnome.Mutter.RemoteDesktop')
remote_object = bus.get_object(service, remote_path)
remote_session = dbus.Interface(remote_object, 'org.gnome.Mutter.RemoteDesktop.Session')
session_id = remote_object.Get('org.gnome.Mutter.RemoteDesktop.Session', 'SessionId',
                               dbus_interface='org.freedesktop.DBus.Properties')
cast = bus.get_object('org.gnome.Mutter.ScreenCast', '/org/gnome/Mutter/ScreenCast')
cast_path = cast.CreateSession(dbus.Dictionary({'remote-desktop-session-id': session_id}, signature='sv'),
                               dbus_interface='org.gnome.Mutter.ScreenCast')
cast_session = dbus.Interface(bus.get_object('org.gnome.Mutter.ScreenCast', cast_path),
                              'org.gnome.Mutter.ScreenCast.Session')
stream_path = cast_session.RecordMonitor(connector, dbus.Dictionary({'cursor-mode': dbus.UInt32(0)}, signature='sv'))
loop = GLib.MainLoop()
result = {'status': 1}
grab = None


# The headless screen is drawn only when something changes: a nudge of the pointer makes mutter
# draw and send a frame (the pointer itself is left out of the picture).
def poke():
    remote_session.NotifyPointerMotionRelative(1.0, 0.0)
    remote_session.NotifyPointerMotionRelative(-1.0, 0.0)
    return grab is not None and grab.poll() is None


def finished():
    if grab.poll() is None:
        return True
    result['status'] = grab.returncode
    loop.quit()
    return False


def stream_added(node_id):
    global grab
    pipeline = ['gst-launch-1.0', '-q', 'pipewiresrc', 'path=%d' % node_id, 'num-buffers=1', 'always-copy=true',
                '!', 'videoconvert', '!', 'pngenc', '!', 'filesink', 'location=' + out]
    grab = subprocess.Popen(pipeline)
    GLib.timeout_add(200, poke)
    GLib.timeout_add(100, finished)


bus.add_signal_receiver(stream_added, 'PipeWireStreamAdded', 'org.gnome.Mutter.ScreenCast.Stream', None,
                        stream_path)
remote_session.Start()
GLib.timeout_add_seconds(25, loop.quit)
loop.run()
if grab is not None and grab.poll() is None:
    grab.kill()
try:
    remote_session.Stop()
except dbus.DBusException:
    pass
sys.exit(result['status'])
