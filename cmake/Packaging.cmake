# Installation and the Debian package.
install(TARGETS kestrin RUNTIME DESTINATION bin)
