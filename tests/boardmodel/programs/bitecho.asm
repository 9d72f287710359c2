; Reads characters on the TTY line bit by bit, as GETCH does, and answers
; each with the next character, as OUTCH sends: every bit timed in cycles,
; BITCYCLES a bit (defined when it is assembled).
SAD     = $1740         ; bit 7: the line in
SBD     = $1742         ; bit 0: the line out
char    = $E0

; delay costs 13 + 5 * X cycles from the LDX before its JSR.
HALFK   = (BITCYCLES * 3 / 2 - 22 + 2) / 5     ; edge seen -> mid bit 0
READK   = (BITCYCLES - 29 + 2) / 5             ; sample to sample: 29 + 5 * READK
SENDK   = (BITCYCLES - 35 + 2) / 5             ; bit to bit: 35 + 5 * SENDK

        * = $0200
        cld
recv    ldy #8
wait    bit SAD         ; the line read in its last cycle
        bmi wait
        ldx #HALFK
        jsr delay
bits    lda SAD
        asl a
        ror char
        ldx #READK
        jsr delay
        dey
        bne bits
        ; the last sample is at mid bit 7: two bits more for the stop bits
        ldx #READK
        jsr delay
        ldx #READK
        jsr delay
        inc char
        lda SBD
        and #$FE
        sta SBD         ; the start bit
        ldy #8
        bit char        ; 3 cycles, as the loop's DEY and BNE take
sbits   ldx #SENDK
        jsr delay
        lsr char
        lda SBD
        and #$FE
        adc #0
        sta SBD
        dey
        bne sbits
        nop
        nop
        nop
        nop
        ldx #SENDK
        jsr delay
        lda SBD
        ora #1
        sta SBD         ; the stop bit
        ldx #SENDK
        jsr delay
        jmp recv
delay   dex
        bne delay
        rts
