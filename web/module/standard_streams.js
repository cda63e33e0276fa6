// Standard output and error as raw bytes: when the page sets
// Module.onStdout / Module.onStderr, each write() on descriptor 1 or 2 hands
// a copy of exactly its bytes to the hook (no line buffering, "\r" as it
// comes).  Without them, emscripten's default devices stay.
Module['preRun'] = [].concat(Module['preRun'] || [], function zanStandardStreams() {
  var hooks = [null, Module['onStdout'], Module['onStderr']];
  if (!hooks[1] && !hooks[2]) return;
  FS.init();  // the default devices on descriptors 0, 1 and 2
  for (var fd = 1; fd <= 2; fd++) {
    var hook = hooks[fd];
    if (!hook) continue;
    var device = FS.makedev(64, fd);
    FS.registerDevice(device, {
      open: function(stream) {},
      close: function(stream) {},
      read: function(stream) { throw new FS.ErrnoError(9 /* EBADF */); },
      write: (function(hook) {
        return function(stream, buffer, offset, length) {
          if (length > 0) hook(buffer.slice(offset, offset + length));
          return length;
        };
      })(hook),
    });
    var path = '/dev/zanthar-' + (fd === 1 ? 'stdout' : 'stderr');
    FS.mkdev(path, device);
    FS.close(FS.getStream(fd));
    var stream = FS.open(path, 'w');  // the lowest free descriptor: fd again
    if (stream.fd !== fd) throw new Error('standard stream ' + fd + ' opened as ' + stream.fd);
  }
});
