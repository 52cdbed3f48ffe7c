# The values a deployment shares between the client and the game server (and the loopback
# stand-in server that plays it in tests). Change them here only; both sides read them
# through the generated header config/Deployment.h.

# Key of the message envelope's AES-128 cipher: 16 printable ASCII bytes, the last two blanks.
set(HARBOUR_ENVELOPE_KEY "harbourTideKey  ")
# Salt before the signed request text: 14 printable ASCII bytes.
set(HARBOUR_SIGNING_SALT "quaysideSalt14")
# The router service asked for the game-service address when no router file says otherwise.
set(HARBOUR_ROUTER_ADDRESS "http://127.0.0.1:8600/router")
# The application version sent with every request.
set(HARBOUR_APP_VERSION "1.0.0")
