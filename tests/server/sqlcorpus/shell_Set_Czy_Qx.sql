-- rights texts of the signing-in operator
-- expect: query
select * from UserPopedom where u_id='093512'
GO
